// A ticket's lotteries looked at again when F2 or F8 stores it: the bets of a lottery whose closing
// time has passed, whose list was issued today or whose draw of today was entered since they were
// typed leave the ticket with the closing window, and nothing is stored.
#include <gtest/gtest.h>

#include "runtime/keys/keys.h"
#include "runtime/value/number.h"
#include "sales/availability.h"
#include "sales/functionkeys.h"
#include "sales/ticketsave.h"
#include "screenfixture.h"

using namespace rt::literals;

namespace salestest {
namespace {

constexpr int at(int h, int m, int s = 0) { return h * 3600 + m * 60 + s; }

rt::testing::HarnessOptions clockAt(int secondsOfDay) {
  rt::testing::HarnessOptions o;
  o.secondsOfDay = secondsOfDay;
  return o;
}

size_t storedTickets(shell::Session& s) {
  rt::WorkArea a(s.t.names());
  EXPECT_TRUE(a.open("SERIALES", rt::OpenMode::Shared));
  return a.recCount();
}

size_t soldRecords(shell::Session& s) {
  rt::WorkArea a(s.t.names());
  EXPECT_TRUE(a.open("NUM_JUGA", rt::OpenMode::Shared));
  return a.recCount();
}

// The window: the terminal waits in the number field of AUR (closes 11:50P) from 23:49:45;
// the bet is typed after the close, then F2 twice. Before, the bet joined the ticket, the lottery
// field's check opened the closing window, the first F2 only took that window away, and the
// second F2 stored and printed the bet.
TEST(ClosedLottery, ABetTypedAfterTheCloseIsNeverStored) {
  SalesScreen w(clockAt(at(23, 49, 45)));
  w.lottery("AUR", false, "06:00A", "11:50P");
  w.mode("AUR", "3");
  w.limits("AUR", "3", 100);
  rt::testing::Harness& h = w.harness();
  h.type("321");
  h.press(rt::key::Enter);
  h.keys().pushPause(25);  // 23:50:10
  h.type("1");
  h.press({rt::key::Enter, rt::key::F2, rt::key::F2});
  ASSERT_TRUE(w.runUntilKeysRunOut());
  EXPECT_NE(w.shown(10, 20, 43).find("Hora de cierre = 11:50P"), std::string::npos) << h.dump();
  EXPECT_EQ(w.shown(14, 22, 37), "Se quit\xa2 AUR del ticket; no se grab\xa2.");
  EXPECT_EQ(w.st.bets(), 0);
  EXPECT_EQ(storedTickets(w.s), 0u);
  EXPECT_EQ(soldRecords(w.s), 0u);
  EXPECT_TRUE(h.printed().empty());
}

// The two F2 of the issue in one script: after the second, the bet is off the ticket, the window
// says so, the lottery field is empty, and nothing was stored or printed.
TEST(ClosedLottery, SecondF2TakesTheBetOffWithTheClosingWindow) {
  SalesScreen w(clockAt(at(23, 49, 45)));
  w.lottery("AUR", false, "06:00A", "11:50P");
  w.lottery("OCA", false, "06:00A", "11:55P");
  w.mode("AUR", "3");
  w.mode("OCA", "3");
  w.limits("AUR", "3", 100);
  w.limits("OCA", "3", 100);
  rt::testing::Harness& h = w.harness();
  h.press(rt::key::Up);  // from the number field of the default lottery AUR to the lottery field
  h.type("OCA");
  h.press(rt::key::Enter);
  h.type("555");
  h.press(rt::key::Enter);
  h.type("2");
  h.press(rt::key::Enter);
  h.press(rt::key::Up);
  h.type("AUR");
  h.press(rt::key::Enter);
  h.type("321");
  h.press(rt::key::Enter);
  h.keys().pushPause(25);  // 23:50:10: AUR closed
  h.type("1");
  // Alt-C keeps the screen of the window it is typed at; a key then ends that window.
  w.snapOnAltC();
  h.press({rt::key::Enter, rt::key::F2, rt::key::F2, rt::key::AltC, rt::key::Enter});
  ASSERT_TRUE(w.runUntilKeysRunOut());
  ASSERT_EQ(w.snaps.size(), 1u);
  EXPECT_NE(w.snapRow(0, 10).find("Hora de cierre = 11:50P"), std::string::npos) << w.snaps[0];
  EXPECT_EQ(w.snapRow(0, 13).substr(22, 39), "Esta loter\xa1" "a ya cerro por el d\xa1" "a de hoy");
  EXPECT_EQ(w.snapRow(0, 14).substr(22, 37), "Se quit\xa2 AUR del ticket; no se grab\xa2.");
  EXPECT_EQ(rt::trimRight(w.snapRow(0, 24)), " Pulse una tecla para seguir");
  // The lottery field is empty, the OCA bet alone on the page, nothing stored or printed.
  ASSERT_EQ(w.st.bets(), 1);
  EXPECT_EQ(w.st.ticket[0].lottery, "OCA");
  EXPECT_EQ(w.st.lottery, "   ");
  EXPECT_EQ(w.at(5, 2, 3), "OCA");
  EXPECT_EQ(w.at(5, 6, 3), "555");
  EXPECT_EQ(w.at(5, 17, 3), "   ");
  EXPECT_EQ(storedTickets(w.s), 0u);
  EXPECT_TRUE(h.printed().empty());
}

// Why a lottery closed, and the key: each F2 or F8 with bets in AAA (closed) and BBB (open) takes
// AAA's bets off and stores nothing; the next F2 stores BBB's bet alone.
struct ClosedCase {
  const char* name;
  int key;
  const char* user;
  void (*close)(Window&);  // what closes AAA
  const char* row13;        // the window's text
  bool closes;              // false: the manager may still sell into an issued list
};

void pastClosingTime(Window& w) { w.harness().clock().set(w.today(), at(22, 0, 1)); }
void listIssued(Window& w) {
  w.add("ILISTAS", {"ILISTAS"},
        {{"FECHA", rt::Value::date(w.today())}, {"HORA", txt("09:30:00AM")}, {"LOTERIA", txt("AAA")},
         {"TIPO", txt("3")}});
}
void drawEntered(Window& w) {
  w.add("NGANADOR", {"NGANADOR", "NGANADO2", "NGANADO3", "NGANADO4"},
        {{"FECHA", rt::Value::date(w.today())}, {"NO_LISTA", txt("2")}, {"LOTERIA", txt("AAA")},
         {"LUGAR", num(1, 0)}, {"NUMERO", num(123, 0)}});
}

class ClosedAtStore : public ::testing::TestWithParam<ClosedCase> {};

TEST_P(ClosedAtStore, ClosedLotteryBetsLeaveTheTicketAndNothingIsStored) {
  const ClosedCase& c = GetParam();
  SalesScreen w;
  w.s.g.tipo_user = c.user;
  w.lottery("AAA", false, "06:00A", "10:00P");
  w.lottery("BBB", false, "06:00A", "11:00P");
  w.mode("AAA", "3");
  w.mode("BBB", "3");
  w.limits("AAA", "3", 100);
  w.limits("BBB", "3", 100);
  ASSERT_TRUE(sales::openSalesTables(w.s, w.st));
  sales::drawSalesFrame(w.s, w.st, false);
  sales::startTicket(w.st);
  w.st.ticket = {{"AAA", "3", "123", 1.00_bs, " "}, {"BBB", "3", "555", 2.00_bs, " "}, {"AAA", "3", "777", 3.00_bs, " "}};
  w.st.position = sales::pageToFreePosition(w.st);
  sales::repaintBets(w.s, w.st);
  w.st.previousLottery = w.st.lottery = "AAA";
  c.close(w);

  w.harness().press(rt::key::Esc);  // ends the window
  const sales::KeyAction a = sales::dispatchKey(w.s, w.st, c.key, sales::FieldEnded::Number);
  if (!c.closes) {
    EXPECT_EQ(a, c.key == rt::key::F8 ? sales::KeyAction::Leave : sales::KeyAction::Restart);
    EXPECT_EQ(storedTickets(w.s), 1u);
    return;
  }
  EXPECT_EQ(a, sales::KeyAction::Restart);
  EXPECT_EQ(w.shown(13, 22, 39), c.row13);
  EXPECT_EQ(w.shown(14, 22, 37), "Se quit\xa2 AAA del ticket; no se grab\xa2.");
  ASSERT_EQ(w.st.bets(), 1);
  EXPECT_EQ(w.st.ticket[0].lottery, "BBB");
  EXPECT_EQ(w.st.lottery, "   ");                        // the lottery field no longer shows AAA
  EXPECT_EQ(w.st.resume, sales::Resume::AtLottery);  // and nothing leads back to its checks
  EXPECT_EQ(w.st.position, 2);                            // the cursor at the free position
  EXPECT_EQ(w.at(5, 2, 3), "BBB");
  EXPECT_EQ(w.at(5, 17, 3), "   ");
  EXPECT_EQ(storedTickets(w.s), 0u);
  EXPECT_EQ(soldRecords(w.s), 0u);
  EXPECT_TRUE(w.harness().printed().empty());

  // Stored as it now stands.
  w.st.previousLottery = w.st.lottery = "BBB";
  if (c.key == rt::key::F8) w.harness().press(rt::key::Enter);  // the key "grabado sin imprimir" waits for
  EXPECT_EQ(sales::dispatchKey(w.s, w.st, c.key, sales::FieldEnded::Number),
            c.key == rt::key::F8 ? sales::KeyAction::Leave : sales::KeyAction::Restart);
  EXPECT_EQ(storedTickets(w.s), 1u);
  EXPECT_EQ(soldRecords(w.s), 1u);
}

const ClosedCase kClosedCases[] = {
    {"TimeF2", rt::key::F2, "VENDEDOR", pastClosingTime, kClosedToday, true},
    {"TimeF8", rt::key::F8, "VENDEDOR", pastClosingTime, kClosedToday, true},
    {"TimeManagerF2", rt::key::F2, "GERENTE", pastClosingTime, kClosedToday, true},
    {"IssuedListF2", rt::key::F2, "VENDEDOR", listIssued, kClosedToday, true},
    {"IssuedListF8", rt::key::F8, "VENDEDOR", listIssued, kClosedToday, true},
    {"DrawEnteredF2", rt::key::F2, "VENDEDOR", drawEntered, kClosedToday, true},
    {"DrawEnteredManagerF8", rt::key::F8, "GERENTE", drawEntered, kClosedToday, true},
    // The manager may still add bets into a lottery whose list was issued, before its close.
    {"IssuedListManagerF2", rt::key::F2, "GERENTE", listIssued, "", false},
};

INSTANTIATE_TEST_SUITE_P(Sales, ClosedAtStore, ::testing::ValuesIn(kClosedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The look under the sold-amount gate itself: a lottery that closes between the checks of F2 and
// the store (the printer check may wait long) is refused there as well.
TEST(ClosedLottery, TheStoreLooksAgainUnderItsGate) {
  SalesScreen w;
  w.lottery("AAA", false, "06:00A", "10:00P");
  w.mode("AAA", "3");
  w.limits("AAA", "3", 100);
  ASSERT_TRUE(sales::openSalesTables(w.s, w.st));
  sales::drawSalesFrame(w.s, w.st, false);
  sales::startTicket(w.st);
  w.st.ticket = {{"AAA", "3", "123", 1.00_bs, " "}};
  pastClosingTime(w);
  w.harness().press(rt::key::Enter);
  EXPECT_EQ(sales::storeTicket(w.s, w.st, "10:00:01PM"), sales::StoreResult::Refused);
  EXPECT_EQ(w.st.bets(), 0);
  EXPECT_EQ(storedTickets(w.s), 0u);
  EXPECT_EQ(soldRecords(w.s), 0u);
}

TEST(ClosedLottery, AnOpenLotteryIsNotClosed) {
  SalesScreen w(clockAt(at(21, 59, 59)));
  w.lottery("AAA", false, "06:00A", "10:00P");
  w.lottery("ZZZ", false, "06:00A", "      ");  // sells for no list
  ASSERT_TRUE(sales::openSalesTables(w.s, w.st));
  EXPECT_FALSE(sales::closedNow(w.s, w.st, "AAA"));
  EXPECT_FALSE(sales::closedNow(w.s, w.st, "QQQ"));  // unknown
  const std::optional<sales::ClosedLottery> z = sales::closedNow(w.s, w.st, "ZZZ");
  ASSERT_TRUE(z);
  EXPECT_EQ(z->why, sales::ClosedBy::Time);
  w.harness().clock().advance(2);  // 22:00:01
  EXPECT_TRUE(sales::closedNow(w.s, w.st, "AAA"));
}

}  // namespace
}  // namespace salestest
