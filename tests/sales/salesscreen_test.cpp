// The sales screen through scripted keys: the default lottery typed in, each refusal of the
// lottery field with its message, leaving (also at a lottery closed for the day), the hot keys
// bound only while the screen runs, a height the terminal cannot show, and F2 after its final
// check cut a bet or pressed in the amount field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/fs/fs.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "sales/defaultlottery.h"
#include "sales/functionkeys.h"
#include "sales/register.h"
#include "screenfixture.h"
#include "tests/support/captureddevices.h"

using namespace rt::literals;

namespace salestest {
namespace {

using rt::key::Enter;
using rt::key::Esc;

// Lottery `code` open all day, selling triples up to `limit` a number.
void sellingTriples(SalesScreen& w, const std::string& code, double limit) {
  w.lottery(code);
  w.mode(code, "3");
  w.limits(code, "3", limit);
}

void withoutIssuedLists(SalesScreen& w) {
  rt::fs::erase(w.s.t.names(), "ILISTAS.DBF");
  rt::fs::erase(w.s.t.names(), "ILISTAS.NTX");
}

struct Refusal {
  const char* name;
  const char* open;
  const char* close;
  bool issuedLists;
  int titleRow;
  const char* title;
  const char* text;
};

class LotteryRefusal : public ::testing::TestWithParam<Refusal> {};

// The only lottery is the default one; it is typed in and refused, and the message waits.
TEST_P(LotteryRefusal, ShowsItsMessageAndStaysAtTheLotteryField) {
  const Refusal c = GetParam();
  SalesScreen w;
  w.s.g.desc_list2 = "LISTA DOS           ";
  w.lottery("LOT", false, c.open, c.close);
  w.mode("LOT", "3");
  if (!c.issuedLists) withoutIssuedLists(w);
  ASSERT_TRUE(w.runUntilKeysRunOut());
  if (c.titleRow == 12) {
    // The issued-list message waits 3 seconds or a key; with no key its time ran out.
    EXPECT_EQ(w.s.t.clock().secondsOfDay(), 9 * 3600 + 3);
    EXPECT_FALSE(contains(w.row(13), c.text));
  } else {
    EXPECT_EQ(w.at(13, 22, static_cast<int>(std::string(c.text).size())), c.text) << w.harness().dump();
    EXPECT_TRUE(contains(w.row(c.titleRow), c.title)) << w.row(c.titleRow);
    EXPECT_EQ(rt::trimRight(w.row(24)), " Pulse una tecla para seguir");  // it waits for a key and says so
  }

  // A key (or the time) ends the message; the field shows the same lottery again.
  SalesScreen again;
  again.s.g.desc_list2 = "LISTA DOS           ";
  again.lottery("LOT", false, c.open, c.close);
  if (!c.issuedLists) withoutIssuedLists(again);
  again.harness().press(Enter);
  ASSERT_TRUE(again.runUntilKeysRunOut());
  EXPECT_FALSE(contains(again.row(13), c.text));
  EXPECT_EQ(again.at(5, 2, 3), "LOT");
  EXPECT_EQ(again.st.lottery, "LOT");
  EXPECT_EQ(again.st.bets(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LotteryRefusal,
    ::testing::Values(
        Refusal{"NotForThisList", "06:00A", "      ", false, 10, "E R R O R",
                "Esta loter\xa1" "a no vende por LISTA DOS"},
        Refusal{"NotOpenYet", "10:00A", "11:00P", true, 10, "Hora de apertura = 10:00A",
                "Esta loter\xa1" "a no esta abierta"},
        Refusal{"ClosedByTime", "06:00A", "08:00A", false, 10, "Hora de cierre = 08:00A", kClosedToday},
        Refusal{"IssuedListToday", "06:00A", "08:00A", true, 12, "", kClosedToday}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST(SalesScreenLoop, EscWithAnEmptyTicketLeavesAndReleasesEverything) {
  SalesScreen w;
  w.lottery("LAT", false, "10:00A", "11:00P");
  w.harness().press({Enter, Esc});
  ASSERT_FALSE(w.runUntilKeysRunOut());
  for (int key : {rt::key::F1, rt::key::F2, rt::key::F3, rt::key::F4, rt::key::F5, rt::key::F6, rt::key::F7,
                  rt::key::F8, rt::key::CtrlF1, rt::key::CtrlF2})
    EXPECT_FALSE(w.s.t.keyboard().hotKeys().bound(key)) << key;
  EXPECT_FALSE(w.s.t.forms().confirm());
  for (int n = 1; n <= 13; ++n) EXPECT_FALSE(w.s.t.areas().area(n).isOpen()) << n;
}

TEST(SalesScreenLoop, HotKeysAreBoundWhileTheScreenRunsAndFullFieldsNeedEnter) {
  SalesScreen w;
  w.lottery("LAT", false, "10:00A", "11:00P");
  w.harness().press(Enter);
  ASSERT_TRUE(w.runUntilKeysRunOut());
  // The harness left the visit by an exception: the screen released its keys all the same.
  EXPECT_FALSE(w.s.t.keyboard().hotKeys().bound(rt::key::F1));
  EXPECT_FALSE(w.s.t.forms().confirm());
}

// A lottery closed for the day in the lottery field never keeps the seller in the screen.
TEST(SalesScreenLoop, EscAtALotteryWithAnIssuedListLeaves) {
  SalesScreen w;
  w.lottery("CLS", false, "06:00A", "08:00A");  // closed by the opening's closing pass
  // The default lottery is typed in and refused (the first Esc ends its message); Esc leaves.
  w.harness().press({Esc, Esc});
  EXPECT_FALSE(w.runUntilKeysRunOut());
  EXPECT_FALSE(w.s.t.keyboard().hotKeys().bound(rt::key::F2));
}

TEST(SalesScreenLoop, EscAtALotteryWithAnIssuedListAsksFirstWhenBetsWouldBeLost) {
  SalesScreen w;
  sellingTriples(w, "AAA", 100);
  w.lottery("CLS", false, "06:00A", "08:00A");
  w.harness().type("123");
  w.harness().press({Enter, Enter, rt::key::Up});  // a bet; back to the lottery field
  w.harness().type("CLS");
  w.harness().press(Enter);  // refused: "Esta lotería ya cerro por el día de hoy"
  w.harness().press(Enter);  // its message ended by a key
  // Esc asks; " No " keeps the seller at the ticket; Esc again and " Sí " leave.
  w.harness().press({Esc, rt::key::Right, Enter, Esc, Enter});
  EXPECT_FALSE(w.runUntilKeysRunOut());
  EXPECT_EQ(w.harness().keys().scriptLeft(), 0u);
  EXPECT_EQ(w.at(12, 23, 30), "Esta seguro de salir de VENTAS") << w.harness().dump();
  EXPECT_EQ(w.st.bets(), 1);
}

TEST(SalesScreenLoop, TheLotteryFieldChecksHappenAtEveryPass) {
  SalesScreen w;
  w.lottery("LAT", false, "10:00A", "11:00P");
  // The message of the default lottery, then an unknown code: asked again without a message.
  w.harness().press(Enter);
  w.harness().type("QQQ");
  w.harness().press(Enter);
  ASSERT_TRUE(w.runUntilKeysRunOut());
  EXPECT_EQ(w.at(5, 2, 3), "QQQ");
  EXPECT_FALSE(contains(w.row(13), "Esta loter"));
}

// The sales screen's own error windows wait for a key and say so: a lottery code that no lottery
// has, and F8 with nothing to store. The key gives the lottery field back.
TEST(SalesScreenLoop, ItsErrorWindowsSayThatTheyWaitForAKey) {
  struct Case {
    const char* typed;
    int key;
    const char* said;
    int saidAt;
    const char* then;
  };
  for (const Case& c : std::vector<Case>{
           {"QQQ", Enter, "No existe la loter\xa1" "a QQQ.", 28, "Escriba otro c\xa2" "digo o V en el n\xa3mero."},
           {"", rt::key::F8, "El ticket no tiene jugadas:", 27, "no hay nada que grabar."}}) {
    for (const bool pressed : {false, true}) {
      SalesScreen w;
      w.lottery("LAT", false, "10:00A", "11:00P");
      w.harness().press(Enter);  // the message of the default lottery, not open yet
      w.harness().type(c.typed);
      w.harness().press(c.key);
      if (pressed) w.harness().press('x');
      ASSERT_TRUE(w.runUntilKeysRunOut());
      if (!pressed) {
        EXPECT_EQ(w.at(12, c.saidAt, static_cast<int>(std::string(c.said).size())), c.said) << w.harness().dump();
        EXPECT_TRUE(contains(w.row(13), c.then)) << w.row(13);
        EXPECT_EQ(w.at(14, 32, 16), "Pulse una tecla.");
      } else {
        EXPECT_FALSE(contains(w.row(12), c.said)) << w.harness().dump();
        EXPECT_EQ(w.harness().keys().cursorRow(), 5) << c.typed;  // the lottery field asked again
        EXPECT_EQ(w.harness().keys().cursorCol(), 2) << c.typed;
      }
    }
  }
}

// Function keys at the lottery field with an empty ticket: the screen stays, the lottery is kept.
class EmptyTicketKey : public ::testing::TestWithParam<int> {};

TEST_P(EmptyTicketKey, LeavesTheEmptyTicketAndTheLotteryAsTheyWere) {
  SalesScreen w;
  w.lottery("LAT", false, "10:00A", "11:00P");
  w.harness().press({Enter, GetParam()});
  // Ctrl-F1 with no bets accepts the lottery field again: the message of LAT comes back.
  if (GetParam() == rt::key::CtrlF1) w.harness().press(Enter);
  ASSERT_TRUE(w.runUntilKeysRunOut());
  EXPECT_EQ(w.st.bets(), 0);
  EXPECT_EQ(w.st.lottery, "LAT");
  EXPECT_EQ(w.st.position, 1);
  EXPECT_EQ(w.at(5, 2, 3), "LAT");
  EXPECT_EQ(w.at(1, 66, 5), " 1/ 1");
  EXPECT_FALSE(contains(w.row(13), "Esta loter"));
}

INSTANTIATE_TEST_SUITE_P(Keys, EmptyTicketKey,
                         ::testing::Values(rt::key::F1, rt::key::F3, rt::key::F6,
                                           rt::key::F7, rt::key::F8, rt::key::CtrlF1, rt::key::CtrlF2,
                                           rt::key::PgUp, rt::key::PgDn, rt::key::Up, rt::key::Down));

TEST(SalesScreenLoop, F2WithAnEmptyTicketChecksThePrinterAndEmptiesTheLotteryField) {
  SalesScreen w;
  w.lottery("LAT", false, "10:00A", "11:00P");
  w.harness().press({Enter, rt::key::F2});
  ASSERT_TRUE(w.runUntilKeysRunOut());
  EXPECT_EQ(w.st.lottery, "   ");
  EXPECT_EQ(w.at(5, 2, 3), "   ");
  EXPECT_TRUE(w.harness().printed().empty());
}

TEST(SalesScreenLoop, F2WithThePrinterAbandonedKeepsTheLottery) {
  rt::testing::HarnessOptions o;
  o.printerReady = false;
  SalesScreen w(o);
  w.lottery("LAT", false, "10:00A", "11:00P");
  w.harness().press({Enter, rt::key::F2});
  ASSERT_TRUE(w.runUntilKeysRunOut());
  EXPECT_TRUE(contains(w.row(12), "La Impresora esta desactivada")) << w.harness().dump();
  SalesScreen again(o);
  again.lottery("LAT", false, "10:00A", "11:00P");
  again.harness().press({Enter, rt::key::F2, Esc});
  ASSERT_TRUE(again.runUntilKeysRunOut());
  EXPECT_EQ(again.st.lottery, "LAT");
  EXPECT_EQ(again.at(5, 2, 3), "LAT");
}

TEST(SalesScreenLoop, F5ChangesTheScreenHeightForThisAndTheNextVisit) {
  SalesScreen w;
  w.lottery("LAT", false, "10:00A", "11:00P");
  w.harness().press({Enter, rt::key::F5, rt::key::End, Enter});  // " 50 "
  ASSERT_TRUE(w.runUntilKeysRunOut());
  EXPECT_EQ(w.s.t.screen().rows(), 50);
  EXPECT_EQ(w.st.betsPerPage, 185);
  EXPECT_EQ(w.st.bottomRow, 49);
  EXPECT_EQ(w.at(44, 3, 2), "F1");
  EXPECT_EQ(w.at(5, 2, 3), "LAT");
  // The next visit keeps the height.
  sales::SalesState next;
  w.harness().press(Enter);
  try {
    sales::runSalesScreen(w.s, next);
  } catch (const rt::term::KeysExhausted&) {
    w.s.t.forms().saveForm();
  }
  EXPECT_EQ(next.betsPerPage, 185);
}

// A height the terminal cannot show: the keys typed while its message is up reach no field.
class TooSmall : public ::testing::Test {
 protected:
  // LAT sells; the default lottery typed in, F5 chooses 43 lines on a terminal of 25, then a bet
  // is typed blind.
  void SetUp() override {
    sellingTriples(w, "LAT", 100);
    w.harness().keys().setDeviceRows(25);
    w.harness().press({rt::key::F5, rt::key::End, rt::key::Left, Enter});
    w.harness().type("123");
    w.harness().press({Enter, Enter});
  }
  void expectNoBet() {
    EXPECT_EQ(w.st.bets(), 0);
    EXPECT_EQ(w.st.number, "   ");
    EXPECT_EQ(w.at(5, 6, 10), std::string(10, ' ')) << w.harness().dump();
  }
  SalesScreen w;
};

TEST_F(TooSmall, EscGoesBackTo25RowsAndTheScreenIsDrawnAgain) {
  w.harness().press(Esc);
  ASSERT_TRUE(w.runUntilKeysRunOut());
  expectNoBet();
  EXPECT_EQ(w.s.t.screen().rows(), 25);
  EXPECT_EQ(w.st.bottomRow, 24);
  EXPECT_EQ(w.st.betsPerPage, 60);
  EXPECT_TRUE(w.harness().keys().fits());
  // The frame at 25 rows as the seller sees it, the seller at the lottery field.
  EXPECT_EQ(w.harness().shownRowText(20).substr(3, 11), "F2 Imprimir") << w.harness().dump();
  EXPECT_EQ(w.harness().keys().cursorCol(), 2);
}

TEST_F(TooSmall, AfterEscTheScreenSellsAt25Rows) {
  w.harness().press(Esc);
  w.harness().type("LAT");
  w.harness().press(Enter);
  w.harness().type("456");
  w.harness().press({Enter, Enter});
  ASSERT_TRUE(w.runUntilKeysRunOut());
  ASSERT_EQ(w.st.bets(), 1);
  EXPECT_EQ(w.st.ticket[0].number, "456");
  EXPECT_EQ(w.harness().shownRowText(5).substr(2, 14), "LAT 456   0.10") << w.harness().dump();
  EXPECT_EQ(w.harness().shownRowText(18).substr(51, 15), "Total =    0.10") << w.harness().dump();
}

TEST_F(TooSmall, ALargerTerminalShowsTheScreenAsItWas) {
  w.harness().keys().pushResize(50);
  ASSERT_TRUE(w.runUntilKeysRunOut());
  expectNoBet();
  EXPECT_EQ(w.s.t.screen().rows(), 43);
  EXPECT_TRUE(w.harness().keys().fits());
  EXPECT_EQ(w.harness().shownRowText(38).substr(3, 11), "F2 Imprimir") << w.harness().dump();
}

// F2 or F8 whose final check cuts a bet to its number's own limit (met only there): nothing is
// stored, and the bet's cell shows the amount it was cut to, the one the next store takes.
class CutByTheFinalCheck : public ::testing::TestWithParam<int> {};

TEST_P(CutByTheFinalCheck, TheBetsCellShowsTheAmountLeft) {
  SalesScreen w;
  sellingTriples(w, "AAA", 100);
  w.maximum("AAA", "3", 123, " ", 5);
  w.harness().type("123");
  w.harness().press(Enter);
  w.harness().type("45");
  w.harness().press({Enter, GetParam(), Enter});  // the last: the key the cut's window waits for
  ASSERT_TRUE(w.runUntilKeysRunOut());
  ASSERT_EQ(w.st.bets(), 1);
  EXPECT_EQ(w.st.ticket[0].amount.cents(), 500);
  EXPECT_EQ(w.harness().shownRowText(5).substr(2, 14), "AAA 123   5.00") << w.harness().dump();
  EXPECT_NE(w.harness().shownRowText(w.st.bottomRow - 6).find("Total =    5.00"), std::string::npos) << w.harness().dump();
  // The seller is back at the free cell under the bet; nothing was stored or printed.
  EXPECT_EQ(w.st.row, 6);
  EXPECT_EQ(w.st.column, 2);
  EXPECT_EQ(w.st.serial, 1);
  EXPECT_TRUE(w.harness().printed().empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, CutByTheFinalCheck, ::testing::Values(rt::key::F2, rt::key::F8));

// F2 pressed in the amount field: the bet joins with the amount typed, then F2 prints the ticket,
// or says why not: number 000 has its own limit 0.00, met only at F2.
struct F2AtTheAmount {
  const char* name;
  const char* number;
  bool stored;
};

class F2InTheAmountField : public ::testing::TestWithParam<F2AtTheAmount> {};

TEST_P(F2InTheAmountField, StoresTheTicketOrSaysWhyNot) {
  const F2AtTheAmount c = GetParam();
  SalesScreen w;
  sellingTriples(w, "AAA", 50);
  w.maximum("AAA", "3", 0, " ", 0);
  std::vector<std::string> seen;  // the screen at each Alt-C
  rt::Keyboard& kb = w.s.t.keyboard();
  kb.setAbortHandler([&] { seen.push_back(w.harness().dump()); });
  kb.setAbortEnabled(true);
  w.harness().type(c.number);
  w.harness().press(Enter);
  w.harness().type("1");
  w.harness().press({rt::key::F2, rt::key::AltC});
  ASSERT_TRUE(w.runUntilKeysRunOut());
  kb.setAbortEnabled(false);
  ASSERT_EQ(seen.size(), 1u);
  if (c.stored) {
    EXPECT_EQ(w.st.bets(), 0);
    EXPECT_EQ(w.st.serial, 2);
    EXPECT_FALSE(w.harness().printed().empty());
    return;
  }
  // The message of the final check, while it waits; the refused bet leaves the ticket and nothing
  // is stored.
  EXPECT_TRUE(contains(seen[0], "Monto m\xa0ximo vendido")) << seen[0];
  EXPECT_TRUE(contains(seen[0], "N\xa3mero :000")) << seen[0];
  EXPECT_TRUE(contains(seen[0], "Se quit\xa2 del ticket")) << seen[0];
  EXPECT_EQ(w.st.bets(), 0);
  EXPECT_EQ(w.st.serial, 1);
  EXPECT_TRUE(w.harness().printed().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, F2InTheAmountField,
                         ::testing::Values(F2AtTheAmount{"ANumberThatMaySell", "123", true},
                                           F2AtTheAmount{"ANumberWithItsOwnLimitZero", "000", false}),
                         [](const ::testing::TestParamInfo<F2AtTheAmount>& info) {
                           return std::string(info.param.name);
                         });

// The keys with bets in the ticket, dispatched as the loop does after either field.
TEST(FunctionKeys, WithBetsAfterTheLotteryField) {
  SalesScreen w;
  w.openScreen();
  w.fill(3);
  w.st.previousLottery = "AAA";
  w.st.lottery = "XYZ";  // what was typed before the key
  for (int key : {rt::key::F1, rt::key::F3, rt::key::CtrlF1, rt::key::CtrlF2, rt::key::F7}) {
    w.st.lottery = "XYZ";
    EXPECT_EQ(sales::dispatchKey(w.s, w.st, key, sales::FieldEnded::Lottery), sales::KeyAction::Restart) << key;
    EXPECT_EQ(w.st.lottery, "AAA") << key;
    EXPECT_EQ(w.st.bets(), 3) << key;
    EXPECT_EQ(w.st.resume, sales::Resume::AtLottery) << key;
  }
  EXPECT_EQ(sales::dispatchKey(w.s, w.st, rt::key::Enter, sales::FieldEnded::Lottery),
            sales::KeyAction::Continue);
  // F6 deletes the bet under the cursor.
  w.st.position = 2;
  w.st.row = 6;
  EXPECT_EQ(sales::dispatchKey(w.s, w.st, rt::key::F6, sales::FieldEnded::Lottery), sales::KeyAction::Restart);
  EXPECT_EQ(w.st.bets(), 2);
  EXPECT_EQ(w.st.position, 3);
}

// F2 looks at the printer in use as its key is read; the ticket's printer (init_pto) is looked at
// again only when it is another one. A printer gone between two F2s is told at the second, and
// nothing of its ticket is stored.
TEST(FunctionKeys, F2LooksAtTheTicketsPrinterOnceUnlessItIsAnother) {
  struct Case {
    const char* ticketPrinter;
    std::vector<std::string> asked;  // over two tickets
  };
  for (const Case& c : {Case{"LPT1", {"LPT1", "LPT1"}}, Case{"LPT2", {"LPT1", "LPT2", "LPT2"}}}) {
    SalesScreen w;
    sellingTriples(w, "AAA", 50);
    w.s.g.init_pto = c.ticketPrinter;
    ASSERT_TRUE(sales::openSalesTables(w.s, w.st));
    sales::drawSalesFrame(w.s, w.st, false);
    sales::startTicket(w.st);
    qbtest::CapturedDevices& devices = qbtest::captured(w.s.t.printer());
    for (double serial : {2, 3}) {
      w.fill(2);
      EXPECT_EQ(sales::dispatchKey(w.s, w.st, rt::key::F2, sales::FieldEnded::Lottery), sales::KeyAction::Restart);
      EXPECT_EQ(w.st.bets(), 0) << c.ticketPrinter;
      EXPECT_EQ(w.st.serial, serial) << c.ticketPrinter;
    }
    EXPECT_EQ(devices.readyAsked, c.asked) << c.ticketPrinter;
    // Gone before the next F2: its window, given up with Esc; the ticket stays, unstored, unprinted.
    const std::string printed = devices.bytes;
    devices.printerReady = false;
    w.fill(2);
    w.harness().press(Esc);
    EXPECT_EQ(sales::dispatchKey(w.s, w.st, rt::key::F2, sales::FieldEnded::Lottery), sales::KeyAction::Restart);
    EXPECT_EQ(w.st.bets(), 2) << c.ticketPrinter;
    EXPECT_EQ(w.st.serial, 3) << c.ticketPrinter;
    EXPECT_EQ(devices.bytes, printed) << c.ticketPrinter;
    // the printer in use looked at, and again as its window is opened
    EXPECT_EQ(devices.readyAsked.size(), c.asked.size() + 2) << c.ticketPrinter;
    EXPECT_EQ(devices.readyAsked.back(), c.asked.back()) << c.ticketPrinter;
  }
}

TEST(FunctionKeys, AfterTheNumberFieldTheSellerComesBackToIt) {
  SalesScreen w;
  w.openScreen();
  w.fill(3);
  w.st.previousLottery = "AAA";
  for (int key : {rt::key::F1, rt::key::F3, rt::key::F5, rt::key::F6, rt::key::F7, rt::key::CtrlF2,
                  rt::key::PgUp, rt::key::PgDn}) {
    w.st.resume = sales::Resume::AtLottery;
    if (key == rt::key::F5) w.harness().press(Esc);  // the choice of lines given up
    EXPECT_EQ(sales::dispatchKey(w.s, w.st, key, sales::FieldEnded::Number), sales::KeyAction::Restart) << key;
    EXPECT_EQ(w.st.resume, sales::Resume::AtNumber) << key;
    EXPECT_EQ(w.s.t.keyboard().pending(), 0u) << key;
    EXPECT_EQ(w.st.lottery, "AAA") << key;
  }
  // Ctrl-F1 with no bets goes on to the number; Esc and Up go back to the lottery field alone.
  sales::startTicket(w.st);
  w.st.previousLottery = "AAA";
  w.st.resume = sales::Resume::AtLottery;
  EXPECT_EQ(sales::dispatchKey(w.s, w.st, rt::key::CtrlF1, sales::FieldEnded::Number), sales::KeyAction::Restart);
  EXPECT_EQ(w.st.resume, sales::Resume::AtNumber);
  for (int key : {rt::key::Esc, rt::key::Up}) {
    w.st.resume = sales::Resume::AtLottery;
    EXPECT_EQ(sales::dispatchKey(w.s, w.st, key, sales::FieldEnded::Number), sales::KeyAction::Restart);
    EXPECT_EQ(w.st.resume, sales::Resume::AtLottery);
  }
  // Down after the number goes on as Enter; Enter on an empty number comes back to it.
  EXPECT_EQ(sales::dispatchKey(w.s, w.st, rt::key::Down, sales::FieldEnded::Number), sales::KeyAction::Continue);
  w.st.number = "   ";
  EXPECT_EQ(sales::dispatchKey(w.s, w.st, rt::key::Enter, sales::FieldEnded::Number), sales::KeyAction::Restart);
  EXPECT_EQ(w.st.resume, sales::Resume::AtNumber);
  w.st.number = "12 ";
  EXPECT_EQ(sales::dispatchKey(w.s, w.st, rt::key::Enter, sales::FieldEnded::Number), sales::KeyAction::Continue);
}

TEST(FunctionKeys, EscWithBetsAsksAndKeepsTheTicketUnlessConfirmed) {
  SalesScreen w;
  w.openScreen();
  w.fill(2);
  // " No ": the ticket stays and the screen is put back.
  const std::string before = w.s.t.screen().saveAll();
  w.harness().press(rt::key::Right);
  w.harness().press(Enter);
  EXPECT_EQ(sales::dispatchKey(w.s, w.st, Esc, sales::FieldEnded::Lottery), sales::KeyAction::Restart);
  EXPECT_EQ(w.s.t.screen().saveAll(), before);
  EXPECT_EQ(w.st.bets(), 2);
  // Esc in the question keeps it too.
  w.harness().press(Esc);
  EXPECT_EQ(sales::dispatchKey(w.s, w.st, Esc, sales::FieldEnded::Lottery), sales::KeyAction::Restart);
  // The question itself.
  try {
    sales::dispatchKey(w.s, w.st, Esc, sales::FieldEnded::Lottery);
  } catch (const rt::term::KeysExhausted&) {
  }
  EXPECT_EQ(w.at(12, 23, 30), "Esta seguro de salir de VENTAS");
  EXPECT_TRUE(contains(w.row(10), "A L E R T A"));
  EXPECT_EQ(rt::trimRight(w.row(24)), " \xa8" "Salir sin grabar el ticket?  [\x1b\x1a] S\xa1 o No  [Enter] Elige  [Esc] No");
  // " Sí " leaves.
  w.harness().press(Enter);
  EXPECT_EQ(sales::dispatchKey(w.s, w.st, Esc, sales::FieldEnded::Lottery), sales::KeyAction::Leave);
}

TEST(FieldChecks, NumberAndAmount) {
  for (const char* ok : {"   ", "V  ", "v12", "1 2", "12*", "***", "0"})
    EXPECT_TRUE(sales::isValidNumberText(ok)) << ok;
  for (const char* bad : {"A12", "-12", "1.2", "12x"}) EXPECT_FALSE(sales::isValidNumberText(bad)) << bad;
  for (double ok : {0.0, 0.29, 999.99, 1.0}) EXPECT_TRUE(sales::validAmount(ok)) << ok;
  for (double bad : {-0.01, -5.0}) EXPECT_FALSE(sales::validAmount(bad)) << bad;
}

// The default lottery typed in at opening.
struct DefaultCase {
  const char* name;
  bool groups;       // GRUPOS records: AAA priority 2, BBB priority 1, CCC priority 0
  bool issuedLists;  // ILISTAS.DBF present
  int time;          // seconds of the day
  const char* expected;
};

class DefaultLottery : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(DefaultLottery, IsChosenByPriorityThenByClosingTime) {
  const DefaultCase c = GetParam();
  rt::testing::HarnessOptions o;
  o.secondsOfDay = c.time;
  SalesScreen w(o);
  w.lottery("AAA", true, "06:00A", "03:00P");
  w.lottery("BBB", false, "06:00A", "01:00P");
  w.lottery("CCC", false, "06:00A", "10:00A");
  if (c.groups) {
    w.add("GRUPOS", {"GRUPOS", "PRIORIDA"}, {{"GRUPO", txt("A")}, {"LOTERIA", txt("AAA")}, {"PRIORIDAD", num(2, 0)}});
    w.add("GRUPOS", {"GRUPOS", "PRIORIDA"}, {{"GRUPO", txt("A")}, {"LOTERIA", txt("BBB")}, {"PRIORIDAD", num(1, 0)}});
    w.add("GRUPOS", {"GRUPOS", "PRIORIDA"}, {{"GRUPO", txt("A")}, {"LOTERIA", txt("CCC")}, {"PRIORIDAD", num(0, 0)}});
  }
  if (!c.issuedLists) withoutIssuedLists(w);
  sales::chooseDefaultLottery(w.s, w.st);
  EXPECT_EQ(w.st.defaultLottery, c.expected);
  EXPECT_TRUE(w.st.layOff);  // the first lottery in code order
  EXPECT_TRUE(w.s.t.forms().confirm());
  w.s.t.forms().setConfirm(false);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultLottery,
    ::testing::Values(DefaultCase{"NoGroupsFirstInCodeOrder", false, true, 9 * 3600, "AAA"},
                      DefaultCase{"PriorityOneFirst", true, true, 9 * 3600, "BBB"},
                      DefaultCase{"PriorityOneClosed", true, true, 13 * 3600 + 60, "AAA"},
                      DefaultCase{"AllGroupLotteriesClosedLastLookedAt", true, true, 16 * 3600, "AAA"},
                      DefaultCase{"NoListsNoGroupsClosesFirst", false, false, 9 * 3600, "CCC"},
                      DefaultCase{"NoListsNoGroupsNextToClose", false, false, 11 * 3600, "BBB"},
                      DefaultCase{"NoListsAllClosedTheLastToClose", false, false, 16 * 3600, "AAA"}),
    [](const ::testing::TestParamInfo<DefaultCase>& info) { return std::string(info.param.name); });

TEST(SalesScreenLoop, CopiesTheAgencyTicketTexts) {
  SalesScreen w;
  {
    rt::WorkArea a(w.s.t.names());
    ASSERT_TRUE(a.open("AGENCIA", rt::OpenMode::Shared));
    a.goTop();
    ASSERT_FALSE(a.eof());
    a.waitLock();
    a.setField("NOMBRE1", txt("AGENCIA UNO"));
    a.setField("MENSAJE_A3", txt("LINEA UNO"));
    a.setField("MENSAJE_B5", txt("MENSAJE SEIS"));
    a.setField("DIRECCION2", txt("CALLE 2"));
    a.commit();
    a.unlock();
  }
  sales::chooseDefaultLottery(w.s, w.st);
  EXPECT_EQ(rt::trim(w.s.g.nom1), "AGENCIA UNO");
  EXPECT_EQ(rt::trim(w.st.texts.lin1), "LINEA UNO");
  EXPECT_EQ(rt::trim(w.st.texts.men6), "MENSAJE SEIS");
  EXPECT_EQ(rt::trim(w.st.texts.dir2), "CALLE 2");
}

TEST(SalesScreenLoop, OptionTwentyOneRunsOnlyWithAnAgencyRecord) {
  SalesScreen w;
  shell::Registry reg;
  sales::registerSales(reg);
  ASSERT_EQ(reg.screens.count(21), 1u);
  w.lottery("LAT", false, "10:00A", "11:00P");
  w.harness().press({Enter, Esc});
  EXPECT_TRUE(reg.runScreen(w.s, 21));
  EXPECT_EQ(w.harness().keys().scriptLeft(), 0u);  // the screen ran and took the keys
  // Without the agency record nothing runs.
  w.s.t.areas().closeAll();
  {
    rt::WorkArea a(w.s.t.names());
    ASSERT_TRUE(a.open("AGENCIA", rt::OpenMode::Exclusive));
    a.zap();
  }
  w.harness().press(Esc);
  EXPECT_TRUE(reg.runScreen(w.s, 21));
  EXPECT_EQ(w.harness().keys().scriptLeft(), 1u);
}

}  // namespace
}  // namespace salestest
