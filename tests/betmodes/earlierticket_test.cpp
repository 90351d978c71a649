// Ctrl-F2: an earlier ticket's bets reloaded into the ticket in progress through the mapping rows
// of the "Repetir ticket" window, the availability and limit checks, and the stored result.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "betmodes/reloadlines.h"
#include "betmodes/earlierticket.h"
#include "runtime/errors/program_exit.h"
#include "runtime/keys/keys.h"
#include "runtime/screen/colour.h"
#include "runtime/value/number.h"
#include "sales/functionkeys.h"
#include "sales/limitcheck.h"
#include "sales/ticketsave.h"
#include "screenfixture.h"

using namespace rt::literals;

namespace salestest {
namespace {

using rt::key::Enter;
using rt::key::Esc;

struct OldBet {
  std::string lot, tip, num;
  double amount;
  std::string sign = " ";
};

// The serials of the earlier tickets every test can reload.
const std::vector<OldBet> kTwoLotteries = {  // serial 7: AAA and BBB
    {"AAA", "3", "123", 1.00}, {"BBB", "3", "555", 0.50}, {"AAA", "2", "45 ", 0.30},
    {"AAA", "3", "12*", 0.20}, {"BBB", "2", "07 ", 0.40}};
const std::vector<OldBet> kOneLottery = {{"AAA", "3", "123", 1.00}, {"AAA", "2", "45 ", 0.30}};  // serial 8

class Reload : public ::testing::Test {
 protected:
  Reload() {
    for (const char* code : {"AAA", "BBB", "CCC"}) {
      w.lottery(code);
      for (const char* mode : {"3", "2"}) {
        w.mode(code, mode);
        w.limits(code, mode, 100);
      }
    }
    earlier(7, kTwoLotteries);
    earlier(8, kOneLottery);
    w.snapOnAltC();
  }

  // An earlier ticket stored straight into SERIALES and DETASERI (another day, another terminal).
  void earlier(double serial, const std::vector<OldBet>& bets) {
    const rt::Date day = rt::Date::fromYmd(2025, 12, 30);
    w.add("SERIALES", {"SERIALES", "FECHA"},
          {{"SERIAL", num(serial, 0)}, {"FECHA", rt::Value::date(day)}, {"HORA", txt("08:00:00AM")}});
    for (const OldBet& b : bets)
      w.add("DETASERI", {"DETASERI", "DETAVEND"},
            {{"FECHA", rt::Value::date(day)}, {"SERIAL", num(serial, 0)}, {"NO_LISTA", txt("2")},
             {"NUMERO", txt(b.num)}, {"LOTERIA", txt(b.lot)}, {"TIPO", txt(b.tip)}, {"BOLIVARES", num(b.amount)},
             {"VENDEDOR", txt("2")}, {"SIGNO", txt(b.sign)}});
  }

  // The sales screen as runSalesScreen leaves it after opening; full fields wait for Enter, as there.
  void open() {
    ASSERT_TRUE(sales::openSalesTables(w.s, w.st));
    sales::drawSalesFrame(w.s, w.st, false);
    sales::startTicket(w.st);
    w.s.t.forms().setConfirm(true);
  }

  // Runs the mode; true when it returned, false when it still waited for a key.
  bool run() {
    try {
      betmodes::repeatEarlierTicket(w.s, w.st);
    } catch (const rt::term::KeysExhausted&) {
      w.s.t.forms().saveForm();
      return false;
    }
    return true;
  }

  void enter(const std::string& text = "") {
    if (!text.empty()) w.harness().type(text);
    w.harness().press(Enter);
  }
  void press(int key) { w.harness().press(key); }
  void snap() { press(rt::key::AltC); }
  // A whole row: the source alone, both codes, their confirmation, the two amounts.
  void row(const std::string& source, const std::string& target, const std::string& triples = "",
           const std::string& terminals = "") {
    enter(source);
    enter();
    enter(target);
    enter();
    enter();
    enter(triples);
    enter(terminals);
  }
  // A row left blank: its three forms with Enter only.
  void emptyRow() {
    for (int k = 0; k < 5; ++k) enter();
  }

  std::vector<std::string> bets() const {
    std::vector<std::string> out;
    const auto& t = w.st.ticket;
    for (const shell::Bet& b : t)
      out.push_back(b.lottery + "|" + b.mode + "|" + b.number + "|" + sales::amountText(b.amount) + "|" + b.sign);
    return out;
  }
  bool snapped(const std::string& text) const {
    for (const std::string& s : snaps)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
  bool windowOpen() { return w.row(10).find("Repetir ticket") != std::string::npos; }
  // The text of snapshot k at row, col.
  std::string snapAt(size_t k, int row, int col, int len) const {
    size_t p = 0;
    for (int r = 0; r < row; ++r) p = snaps.at(k).find('\n', p) + 1;
    return snaps.at(k).substr(p + static_cast<size_t>(col), static_cast<size_t>(len));
  }

  SalesScreen w;
  std::vector<std::string>& snaps = w.snaps;      // the screen at each Alt-C
  std::vector<std::string>& editing = w.editing;  // the variable being edited at each Alt-C
};

TEST_F(Reload, WindowAndSerialField) {
  open();
  enter();      // 0 cannot leave the field
  enter("99");  // no ticket has it: said until a key
  snap();
  enter();
  EXPECT_FALSE(run());
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_EQ(snapAt(0, 12, 24, 32), "No existe el ticket N\xa7 00000099.");
  EXPECT_EQ(snapAt(0, 13, 30, 20), "Escriba otro n\xa3mero.");
  EXPECT_EQ(snapAt(0, 14, 32, 16), "Pulse una tecla.");
  EXPECT_TRUE(windowOpen());
  EXPECT_EQ(w.at(12, 27, 4), "N\xa7 :");
  EXPECT_EQ(w.at(12, 32, 8), "      99");  // asked again with the serial typed
  EXPECT_EQ(w.at(13, 26, 33), "Lot x Lot\xb3 Triples x \xb3 Terminal x");
  EXPECT_EQ(w.harness().attr(13, 26), rt::firstPairAttr(w.s.g.colpromt));
  EXPECT_TRUE(w.s.t.keyboard().abortEnabled());
  EXPECT_TRUE(bets().empty());
}

TEST_F(Reload, FunctionKeyEndsTheSerialFieldKeepingWhatWasTyped) {
  open();
  sales::bindSalesKeys(w.s);
  press(rt::key::F2);  // nothing typed: 0 is sought and asked again
  snap();
  w.harness().type("7");
  press(rt::key::F8);  // the serial typed counts: the rows are asked
  EXPECT_FALSE(run());
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_EQ(snapAt(0, 12, 32, 8), "       0");
  EXPECT_NE(snaps[0].find("Repetir ticket"), std::string::npos);
  EXPECT_EQ(w.at(12, 32, 8), "00000007");
  EXPECT_EQ(w.s.t.forms().lastExitKey(), rt::key::F8);
  sales::releaseSalesKeys(w.s);
}

// The ways of leaving early: the screen as it was, the ticket unchanged, Alt-C enabled from now on.
class ReloadLeaves : public Reload, public ::testing::WithParamInterface<int> {};

TEST_P(ReloadLeaves, PutsTheScreenBackAndAddsNothing) {
  earlier(20, {});  // a cancelled ticket: its record without lines
  open();
  w.fill(3);
  const std::string before = w.harness().dump();
  switch (GetParam()) {
    case 0: press(Esc); break;                      // Esc in the serial field
    case 1: enter("20"); enter(); break;            // a ticket without lines, said until a key
    case 2: enter("7"); emptyRow(); break;          // an empty first row
    case 3:                                         // Esc in the confirming form
      enter("7");
      enter("AAA");
      enter();
      enter("BBB");
      press(Esc);
      break;
    case 4:  // Up in the confirming form of an empty first row
      enter("7");
      for (int k = 0; k < 3; ++k) enter();
      press(rt::key::Up);
      break;
  }
  EXPECT_TRUE(run());
  EXPECT_EQ(w.harness().dump(), before);
  EXPECT_EQ(bets().size(), 3u);
  EXPECT_EQ(w.st.position, 4);
  EXPECT_TRUE(w.s.t.keyboard().abortEnabled());
}

const char* const kLeavingWays[] = {"EscAtTheSerial", "TicketWithoutLines", "EmptyFirstRow",
                                   "EscInTheConfirmingForm", "UpInAnEmptyFirstRow"};
INSTANTIATE_TEST_SUITE_P(Ways, ReloadLeaves, ::testing::Range(0, 5),
                         [](const auto& info) { return std::string(kLeavingWays[info.param]); });

// A ticket whose lines are gone (cancelled) says so until a key, then the window closes.
TEST_F(Reload, ATicketWithoutLinesSaysSo) {
  earlier(20, {});
  open();
  enter("20");
  snap();
  enter();
  EXPECT_TRUE(run());
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_EQ(snapAt(0, 12, 21, 38), "El ticket N\xa7 00000020 no tiene jugadas");
  EXPECT_EQ(snapAt(0, 14, 32, 16), "Pulse una tecla.");
  EXPECT_FALSE(windowOpen());
}

TEST_F(Reload, EscInTheSourceOrTheFirstFormGoesOnToTheNextForm) {
  open();
  enter("7");
  press(Esc);  // the source field alone
  w.harness().type("AAA");
  press(Esc);  // the first form of two fields: its field keeps its former value
  enter("AAA");  // the confirming form
  enter("CCC");
  enter();
  enter();
  emptyRow();
  EXPECT_TRUE(run());
  EXPECT_EQ(bets(), (std::vector<std::string>{"CCC|3|123|1.00| ", "CCC|2|45 |0.30| ", "CCC|3|12*|0.20| "}));
}

// Into a lottery drawn with signs a reloaded line keeps its sign, and one without a sign is left
// out (a draw of that lottery would never pay it), with a word to the seller.
TEST_F(Reload, IntoALotteryWithSignsALineKeepsItsSignOrIsLeftOut) {
  for (const char* code : {"SG1", "SG2"}) {
    w.lottery(code);
    w.mode(code, "3", true);
    w.limits(code, "3", 100);
  }
  earlier(31, {{"SG1", "3", "123", 1.00, "5"}, {"SG1", "3", "456", 1.00}});
  open();
  enter("31");
  enter();  // the source as filled in
  enter("SG2");
  enter();
  enter();
  enter();
  enter();
  snap();  // the word on 456
  EXPECT_TRUE(run());
  EXPECT_EQ(bets(), std::vector<std::string>{"SG2|3|123|1.00|5"});
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_NE(snaps[0].find("SG2 se juega con signo"), std::string::npos) << snaps[0];
  EXPECT_EQ(snapAt(0, 14, 35, 4), "456 ");
}

// Each row is asked in three forms (the lottery of the ticket, both codes, both again to confirm
// the row); the last row says which one waits and what its keys do.
TEST_F(Reload, EachFormSaysWhatItAsksAndItsKeys) {
  open();
  snap();  // the serial
  enter("7");
  snap();  // the lottery of the ticket
  enter("AAA");
  snap();  // both codes
  enter();
  enter("CCC");
  snap();  // the confirmation
  enter();
  enter();
  snap();  // the amounts
  EXPECT_FALSE(run());
  ASSERT_EQ(snaps.size(), 5u);
  const std::vector<std::string> lines = {
      "N\xa7 del ticket a repetir  [Enter] Lo busca  [Esc] Sale",
      "Loter\xa1" "a del ticket (V: lista; vac\xa1" "a y confirmada: fin)  [Enter] Sigue",
      "Loter\xa1" "a del ticket y loter\xa1" "a nueva (V: lista)  [Enter] Sigue",
      "Confirme la fila  [Enter] Sigue  [\x18\x19] Otra fila  [Esc] Sale sin copiar",
      "Monto de triples y de terminales (0: el de cada jugada)  [Enter] Sigue"};
  for (size_t k = 0; k < lines.size(); ++k) EXPECT_EQ(snapAt(k, 24, 1, lines[k].size()), lines[k]) << "form " << k;
}

TEST_F(Reload, OneLotteryIsFilledInAndCarriedAfterOneRow) {
  open();
  enter("8");
  snap();   // the source passed at once: the two-field form waits
  enter();  // the source as filled in
  enter("BBB");
  enter();
  enter();
  enter();
  enter();
  EXPECT_TRUE(run());
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_EQ(snapAt(0, 14, 26, 3), "AAA");
  EXPECT_EQ(bets(), (std::vector<std::string>{"BBB|3|123|1.00| ", "BBB|2|45 |0.30| "}));
  EXPECT_FALSE(windowOpen());
  EXPECT_EQ(w.st.lottery, "BBB");
  EXPECT_EQ(w.st.position, 3);
}

TEST_F(Reload, MappedLotteryTakesItsAmountsAndTheOtherIsLeftOut) {
  open();
  w.fill(3);
  enter("7");
  row("AAA", "CCC", "2.00", "");
  emptyRow();
  EXPECT_TRUE(run());
  EXPECT_EQ(bets(), (std::vector<std::string>{"AAA|3|000|1.00| ", "AAA|3|001|1.00| ", "AAA|3|002|1.00| ",
                                              "CCC|3|123|2.00| ", "CCC|2|45 |0.30| ", "CCC|3|12*|2.00| "}));
  EXPECT_EQ(w.st.position, 7);
  EXPECT_EQ(w.st.pageTop, 1);
  EXPECT_EQ(w.st.lottery, "CCC");
  EXPECT_FALSE(windowOpen());
  EXPECT_EQ(w.at(5, 2, 3), "AAA");  // the bet list painted again
}

TEST_F(Reload, CarryingPastAPageShowsThePageOfTheFreePosition) {
  open();
  w.fill(59);
  enter("7");
  row("AAA", "CCC");
  emptyRow();
  EXPECT_TRUE(run());
  EXPECT_EQ(w.st.bets(), 62);
  EXPECT_EQ(w.st.pageTop, 61);
  EXPECT_EQ(w.st.position, 63);
  EXPECT_EQ(w.at(5, 2, 3), "CCC");  // bets 61 and 62 begin the new page
  EXPECT_EQ(w.at(6, 2, 3), "CCC");
}

TEST_F(Reload, TwoRowsWithOneSourceEndTheRowsAndTheFirstRowCounts) {
  open();
  enter("7");
  row("AAA", "BBB");
  row("AAA", "CCC");
  EXPECT_TRUE(run());
  EXPECT_EQ(bets(), (std::vector<std::string>{"BBB|3|123|1.00| ", "BBB|2|45 |0.30| ", "BBB|3|12*|0.20| "}));
}

TEST_F(Reload, ASourceTheTicketDoesNotHoldIsAskedAgainSilently) {
  open();
  enter("7");
  row("CCC", "BBB");  // CCC is no lottery of the earlier ticket: the amounts are not asked
  EXPECT_FALSE(run());
  EXPECT_EQ(w.at(14, 26, 3), "   ");  // the row asked again, blank
  EXPECT_TRUE(bets().empty());
}

TEST_F(Reload, AnUnknownNewLotteryIsAskedAgainSilently) {
  open();
  enter("7");
  enter("AAA");
  enter();
  enter("ZZZ");
  enter();
  enter();
  EXPECT_FALSE(run());  // Enter put back: the source passes, the two-field form waits
  EXPECT_EQ(w.s.t.keyboard().pending(), 0u);
  EXPECT_TRUE(windowOpen());
  EXPECT_TRUE(bets().empty());
}

// A ticket of one lottery and an unknown new lottery: the row comes back with its source filled in
// and taken as it stands in both forms, so that the new lottery is what waits.
TEST_F(Reload, AnUnknownNewLotteryOfAOneLotteryTicketAsksTheNewLotteryAgain) {
  open();
  enter("8");
  enter();  // the source as filled in
  enter("ZZZ");
  enter();
  enter();
  snap();
  enter("BBB");
  for (int k = 0; k < 4; ++k) enter();
  EXPECT_TRUE(run());
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_EQ(snapAt(0, 14, 26, 9), "AAA      ");
  const std::string secondForm = "Loter\xa1" "a del ticket y loter\xa1" "a nueva";
  EXPECT_EQ(snapAt(0, 24, 1, secondForm.size()), secondForm);
  EXPECT_EQ(bets(), (std::vector<std::string>{"BBB|3|123|1.00| ", "BBB|2|45 |0.30| "}));
  EXPECT_EQ(w.s.t.keyboard().pending(), 0u);
}

struct Availability {
  const char* name;
  const char* open;
  const char* close;
  const char* title;
  const char* text;
};

class ReloadAvailability : public Reload, public ::testing::WithParamInterface<Availability> {};

TEST_P(ReloadAvailability, GivesItsWindowAndAsksTheRowAgain) {
  const Availability& a = GetParam();
  w.lottery("DDD", false, a.open, a.close);
  w.mode("DDD", "3");
  w.limits("DDD", "3", 100);
  w.s.g.tipo_user = "GERENTE";  // not held back by the list the closing wrote
  w.s.g.desc_list2 = "LISTA GENERAL       ";
  open();
  enter("7");
  row("AAA", "BBB");  // one row stored first
  enter("BBB");
  enter();
  enter("DDD");
  enter();
  enter();
  snap();
  press(Enter);  // the key that closes the window
  EXPECT_FALSE(run());
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_NE(snaps[0].find(a.title), std::string::npos) << snaps[0];
  EXPECT_NE(snaps[0].find(a.text), std::string::npos) << snaps[0];
  EXPECT_TRUE(windowOpen());
  EXPECT_EQ(w.row(13).find(a.text), std::string::npos);
  EXPECT_EQ(w.at(14, 26, 9), "AAA   BBB");  // the rows stored before stay
  EXPECT_EQ(w.at(15, 26, 3), "   ");        // the same row, asked again
  EXPECT_TRUE(bets().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReloadAvailability,
    ::testing::Values(
        Availability{"BlankClosing", "06:00A", "      ", "E R R O R",
                     "Esta loter\xa1" "a no vende por LISTA GENERAL"},
        Availability{"NotOpenYet", "10:00A", "11:00P", "Hora de apertura = 10:00A",
                     "Esta loter\xa1" "a no esta abierta"},
        Availability{"Closed", "06:00A", "08:00A", "Hora de cierre = 08:00A",
                     "Esta loter\xa1" "a ya cerro por el d\xa1" "a de hoy"}),
    [](const auto& info) { return std::string(info.param.name); });

// A list of the new lottery issued today, its closing time still ahead: only the manager adds.
class ReloadIssuedList : public Reload, public ::testing::WithParamInterface<const char*> {};

TEST_P(ReloadIssuedList, OnlyTheManagerReloadsIntoIt) {
  w.add("ILISTAS", {"ILISTAS"},
        {{"FECHA", rt::Value::date(w.today())}, {"HORA", txt("LISTA")}, {"LOTERIA", txt("CCC")}, {"TIPO", txt("3")}});
  w.s.g.tipo_user = GetParam();
  open();
  enter("8");
  enter();
  enter("CCC");
  enter();
  enter();
  enter();
  enter();
  const bool manager = std::string(GetParam()) == "GERENTE";
  EXPECT_EQ(run(), manager);
  if (manager) {
    EXPECT_EQ(bets(), (std::vector<std::string>{"CCC|3|123|1.00| ", "CCC|2|45 |0.30| "}));
  } else {
    EXPECT_TRUE(bets().empty());
    EXPECT_TRUE(windowOpen());
    EXPECT_EQ(w.harness().dump().find("cerro"), std::string::npos);  // no message
  }
}

INSTANTIATE_TEST_SUITE_P(Users, ReloadIssuedList, ::testing::Values("GERENTE", "SUPERVISOR", "VENDEDOR"));

// An earlier ticket reloaded into one lottery under that lottery's limits and sold amounts of its
// triple 123: ticket 30 (one triple 123 of AAA under sign 5) into BBB, or ticket 8 into AAA itself.
struct LimitCase {
  const char* name;
  const char* ticket;  // the serial reloaded
  const char* into;    // the lottery it is reloaded into
  double maximum;      // BS_NUMER maximum of `into` 3 123 (negative: none)
  double soldBlank;    // sold today under the blank sign
  double soldFive;     // sold today under sign 5
  const char* message;
  std::vector<std::string> bets;  // the ticket then
};

class ReloadLimits : public Reload, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(ReloadLimits, ChecksEachBetAsItWillStand) {
  const LimitCase& c = GetParam();
  earlier(30, {{"AAA", "3", "123", 1.00, "5"}});
  if (c.maximum >= 0) w.maximum(c.into, "3", 123, " ", c.maximum);
  if (c.soldBlank > 0) w.sold(c.into, "3", 123, " ", c.soldBlank);
  if (c.soldFive > 0) w.sold(c.into, "3", 123, "5", c.soldFive);
  open();
  enter(c.ticket);
  enter();
  enter(c.into);
  enter();
  enter();
  enter();
  enter();
  snap();
  EXPECT_TRUE(run());
  EXPECT_EQ(bets(), c.bets);
  if (*c.message) {
    ASSERT_EQ(snaps.size(), 1u);
    EXPECT_NE(snaps[0].find(c.message), std::string::npos) << snaps[0];
    EXPECT_NE(snaps[0].find("E r r o r"), std::string::npos);
  } else {
    EXPECT_TRUE(snaps.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReloadLimits,
    ::testing::Values(
        LimitCase{"Free", "30", "BBB", -1, 0, 0, "", {"BBB|3|123|1.00| "}},
        LimitCase{"SoldToItsLimit", "30", "BBB", 10, 10, 0, "Monto m\xa0ximo vendido", {}},
        LimitCase{"SoldBeyondItsLimit", "30", "BBB", 10, 12, 0, "Monto m\xa0ximo vendido", {}},
        LimitCase{"CutToTheRest", "30", "BBB", 10, 9.5, 0, "Solo lo puedes vender por Bs. 0.50", {"BBB|3|123|0.50| "}},
        LimitCase{"Blocked", "30", "BBB", 0, 0, 0, "El n\xa3mero esta bloqueado", {}},
        LimitCase{"SoldUnderTheOldSignDoesNotCount", "30", "BBB", 10, 0, 10, "", {"BBB|3|123|1.00| "}},
        // mapped to itself, the ticket passes the limit check again
        LimitCase{"MappedToItself", "8", "AAA", -1, 99.50, 0, "Solo lo puedes vender por Bs. 0.50",
                  {"AAA|3|123|0.50| ", "AAA|2|45 |0.30| "}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Reload, LimitMessageShowsTheNumberAsTheEarlierTicketHoldsIt) {
  w.lottery("GGG");  // triples only: its terminals have no limit at all
  w.mode("GGG", "3");
  w.limits("GGG", "3", 100);
  open();
  enter("8");
  enter();
  enter("GGG");
  enter();
  enter();
  enter();
  enter();
  snap();
  EXPECT_TRUE(run());
  EXPECT_EQ(bets(), std::vector<std::string>{"GGG|3|123|1.00| "});
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_NE(snaps[0].find("El n\xa3mero esta bloqueado"), std::string::npos);
  EXPECT_EQ(snapAt(0, 14, 35, 3), "45 ");  // the number text as the earlier ticket holds it
  EXPECT_EQ(snapAt(0, 13, 28, 24), "El n\xa3mero esta bloqueado");
}

TEST_F(Reload, LayOffWithoutLayOffLimitSkipsTheSoldTests) {
  w.lottery("HHH", true);
  w.mode("HHH", "3");
  w.limits("HHH", "3", 10, 0);
  w.sold("HHH", "3", 123, " ", 10);
  earlier(31, {{"AAA", "3", "123", 1.00}});
  open();
  enter("31");
  enter();
  enter("HHH");
  for (int k = 0; k < 4; ++k) enter();
  EXPECT_TRUE(run());
  EXPECT_EQ(bets(), std::vector<std::string>{"HHH|3|123|1.00| "});
}

struct RunCase {
  const char* name;
  double normal;       // BBB's limit for triples
  int blocked;         // a number of the run with a maximum of 0 (-1: none)
  const char* bet;     // "" when the run is left out
  bool window;         // the "queda por" window shown
};

class ReloadRuns : public Reload, public ::testing::WithParamInterface<RunCase> {};

TEST_P(ReloadRuns, GoThroughTheRunCheck) {
  const RunCase& c = GetParam();
  earlier(32, {{"AAA", "3", "12*", 0.20}});
  w.lottery("RRR");
  w.mode("RRR", "3");
  w.limits("RRR", "3", c.normal);
  if (c.blocked >= 0) w.maximum("RRR", "3", c.blocked, " ", 0);
  open();
  enter("32");
  enter();
  enter("RRR");
  for (int k = 0; k < 4; ++k) enter();
  snap();
  EXPECT_TRUE(run());
  if (*c.bet) {
    EXPECT_EQ(bets(), std::vector<std::string>{c.bet});
  } else {
    EXPECT_TRUE(bets().empty());
  }
  EXPECT_EQ(snaps.size(), c.window ? 1u : 0u);
  if (c.window) {
    EXPECT_TRUE(snapped("DEL 120 AL 129 queda por 0.15"));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReloadRuns,
                         ::testing::Values(RunCase{"Free", 100, -1, "RRR|3|12*|0.20| ", false},
                                           RunCase{"CommonRest", 0.15, -1, "RRR|3|12*|0.15| ", true},
                                           RunCase{"OneNumberBlocked", 100, 125, "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Reload, CarriedBetsFollowTheTicketWithoutSigns) {
  earlier(33, {{"AAA", "3", "123", 1.00, "5"}, {"BBB", "3", "555", 0.50, "A"}, {"AAA", "2", "45 ", 0.30},
               {"BBB", "2", "07 ", 0.40, "D"}});
  open();
  const char* signs[] = {"1", " ", "A"};
  for (const char* sign : signs) {
    w.st.ticket.push_back({"CCC", "3", "777", rt::Money::ofCents(100), sign});
  }
  w.st.position = 4;
  enter("33");
  row("AAA", "AAA");
  row("BBB", "BBB");
  EXPECT_TRUE(run());
  ASSERT_EQ(w.st.bets(), 7);
  std::vector<std::string> held;
  for (const shell::Bet& b : w.st.ticket) held.push_back(b.sign);
  EXPECT_EQ(held, (std::vector<std::string>{"1", " ", "A", " ", " ", " ", " "}));
  EXPECT_EQ(w.st.ticket[3].number, "123");
  EXPECT_EQ(w.st.ticket[4].number, "555");
  EXPECT_EQ(w.st.position, 8);
  EXPECT_EQ(w.st.lottery, "BBB");
}

TEST_F(Reload, UpInTheThirdRowAsksTheSecondWithItsStoredValues) {
  earlier(34, {{"AAA", "3", "123", 1.00}, {"BBB", "3", "555", 0.50}, {"CCC", "3", "999", 0.70}});
  open();
  enter("34");
  row("AAA", "AAA", "1.50");
  row("BBB", "BBB", "2.00");
  enter("CCC");
  enter();
  enter("CCC");
  press(rt::key::Up);  // the confirming form, at its first field
  snap();

  for (int k = 0; k < 5; ++k) enter();  // the second row confirmed as it was
  w.harness().type("3.00");
  enter();
  enter();
  emptyRow();  // the third row left blank: carried
  EXPECT_TRUE(run());
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_EQ(snapAt(0, 15, 26, 3), "BBB");  // the second row asked again
  EXPECT_EQ(snapAt(0, 15, 37, 6), "  2.00");
  EXPECT_EQ(bets(), (std::vector<std::string>{"AAA|3|123|1.50| ", "BBB|3|555|3.00| "}));
}

TEST_F(Reload, DownFromAStoredRowReachesTheNewRowBlank) {
  earlier(34, {{"AAA", "3", "123", 1.00}, {"BBB", "3", "555", 0.50}, {"CCC", "3", "999", 0.70}});
  open();
  enter("34");
  row("AAA", "BBB", "1.50");
  enter("CCC");
  enter();
  enter("CCC");
  press(rt::key::Up);  // back to the first row, the second dropped
  for (int k = 0; k < 3; ++k) enter();
  press(rt::key::Down);
  press(rt::key::Down);  // its confirming form left at its last field
  snap();
  EXPECT_FALSE(run());
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_EQ(editing, std::vector<std::string>{"LOT1"});
  EXPECT_EQ(snapAt(0, 14, 26, 9), "AAA   BBB");
  EXPECT_EQ(snapAt(0, 15, 26, 3), "   ");  // the new row, blank again
  EXPECT_TRUE(bets().empty());
}

TEST_F(Reload, AFunctionKeyInTheAmountsStoresTheRow) {
  open();
  sales::bindSalesKeys(w.s);
  enter("8");
  enter();
  enter("BBB");
  enter();
  enter();
  w.harness().type("2.00");
  press(rt::key::F4);
  EXPECT_TRUE(run());
  sales::releaseSalesKeys(w.s);
  EXPECT_EQ(bets(), (std::vector<std::string>{"BBB|3|123|2.00| ", "BBB|2|45 |0.30| "}));
}

TEST_F(Reload, ALotteryBeginningWithVIsTakenFromThePickList) {
  w.lottery("VVV");
  w.mode("VVV", "3");
  w.mode("VVV", "2");
  w.limits("VVV", "3", 100);
  w.limits("VVV", "2", 100);
  open();
  enter("8");
  enter();
  enter("VVV");  // opens the list: AAA, BBB, CCC, VVV
  for (int k = 0; k < 3; ++k) press(rt::key::Down);
  press(rt::key::Ins);
  press(Enter);
  for (int k = 0; k < 4; ++k) enter();
  EXPECT_TRUE(run());
  EXPECT_EQ(bets(), (std::vector<std::string>{"VVV|3|123|1.00| ", "VVV|2|45 |0.30| "}));
}

class ReloadEdgeKey : public Reload, public ::testing::WithParamInterface<int> {};

TEST_P(ReloadEdgeKey, InAnEmptyNewRowAfterRowsEndsTheRowsLikeEnter) {
  open();
  enter("7");
  row("BBB", "CCC");
  enter();
  enter();
  enter();
  if (GetParam() == rt::key::Down) press(rt::key::Down);  // to the second field first
  press(GetParam());
  EXPECT_TRUE(run());
  EXPECT_EQ(bets(), (std::vector<std::string>{"CCC|3|555|0.50| ", "CCC|2|07 |0.40| "}));
}

INSTANTIATE_TEST_SUITE_P(Keys, ReloadEdgeKey, ::testing::Values(rt::key::Up, rt::key::Down));

TEST_F(Reload, PickListMarksTheSourceAndTheNewLottery) {
  open();
  enter("7");
  enter("V");  // the source opens the list: the last marked goes to both fields
  press(rt::key::Down);
  press(rt::key::Ins);
  press(rt::key::Down);
  press(rt::key::Ins);
  snap();
  press(Enter);
  press(Esc);  // the first form
  press(Esc);  // the confirming form: the mode ends, l holds the last marked
  EXPECT_TRUE(run());
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_EQ(snapAt(0, 4, 11, 35).find("VER LOTERIAS") != std::string::npos, true);
  EXPECT_EQ(w.st.lottery, "CCC");
  EXPECT_TRUE(bets().empty());
  EXPECT_FALSE(windowOpen());

  enter("7");
  enter("AAA");
  enter();
  enter("V");  // the new lottery alone from the list
  press(rt::key::Down);
  press(rt::key::Ins);
  press(Enter);
  for (int k = 0; k < 4; ++k) enter();
  emptyRow();
  EXPECT_TRUE(run());
  EXPECT_EQ(bets(), (std::vector<std::string>{"BBB|3|123|1.00| ", "BBB|2|45 |0.30| ", "BBB|3|12*|0.20| "}));
  EXPECT_EQ(w.st.lottery, "BBB");
}

TEST_F(Reload, AnEmptyPickListPutsTheScreenBackAndTheModeGoesOn) {
  open();
  rt::WorkArea& lot = w.s.t.areas().area(sales::area::LOTERIAS);
  for (lot.goTop(); !lot.eof(); lot.skip()) {
    lot.waitLock();
    lot.setField("CERRADA", txt("S"));
    lot.commit();
    lot.unlock();
  }
  enter("7");
  enter("V");
  EXPECT_FALSE(run());
  EXPECT_EQ(w.row(4).find("VER LOTERIAS"), std::string::npos);
  EXPECT_TRUE(windowOpen());
  EXPECT_EQ(w.at(14, 26, 3), "V  ");  // nothing marked: the field keeps its value
}

TEST_F(Reload, ANegativeAmountCannotLeaveItsField) {
  open();
  enter("8");
  enter();
  enter("BBB");
  enter();
  enter();
  w.harness().type("-1.00");
  press(Enter);  // refused: the field stays
  snap();
  press(Esc);    // the form given up: the row is stored with 0, the lines keep their amounts
  EXPECT_TRUE(run());
  EXPECT_EQ(editing, std::vector<std::string>{"XMONTO3"});
  EXPECT_EQ(bets(), (std::vector<std::string>{"BBB|3|123|1.00| ", "BBB|2|45 |0.30| "}));
}

TEST_F(Reload, RowsScrollPastTheLastLine) {
  std::vector<OldBet> many;
  for (int k = 1; k <= 9; ++k) {
    const std::string code = "L0" + std::to_string(k);
    w.lottery(code);
    w.mode(code, "3");
    w.limits(code, "3", 100);
    many.push_back({code, "3", "10" + std::to_string(k), 1.00});
  }
  earlier(40, many);
  open();
  enter("40");
  for (int k = 1; k <= 8; ++k) row("L0" + std::to_string(k), "L0" + std::to_string(k));
  snap();
  row("L09", "AAA");
  EXPECT_TRUE(run());
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_EQ(snapAt(0, 14, 26, 9), "L02   L02");  // the first row scrolled out
  EXPECT_EQ(snapAt(0, 20, 26, 9), "L08   L08");
  EXPECT_EQ(snapAt(0, 21, 26, 9), "         ");  // the ninth row asked on the last line
  EXPECT_EQ(w.st.bets(), 9);
  EXPECT_EQ(bets().back(), "AAA|3|109|1.00| ");
}

// The lines reading and mapping alone.
TEST(ReloadLines, MapLinesTakesTheFirstRowAndTheAmountOfTheMode) {
  const std::vector<betmodes::OldLine> lines = {
      {"AAA", "3", "123", 1.0_bs}, {"BBB", "2", "07 ", 0.4_bs}, {"AAA", "2", "45 ", 0.3_bs}, {"CCC", "3", "999", 0.7_bs}};
  const std::vector<betmodes::MapRow> rows = {
      {"AAA", "XXX", 0_bs, 0.50_bs}, {"AAA", "YYY", 9_bs, 9_bs}, {"BBB", "BBB", 2_bs, -1_bs}};
  const auto mapped = betmodes::mapLines(lines, rows);
  ASSERT_EQ(mapped.size(), 3u);
  EXPECT_EQ(mapped[0].lot, "XXX");
  EXPECT_EQ(mapped[0].bss, 1.0_bs);
  EXPECT_EQ(mapped[1].lot, "BBB");
  EXPECT_EQ(mapped[1].bss, 0.4_bs);
  EXPECT_EQ(mapped[2].lot, "XXX");
  EXPECT_EQ(mapped[2].bss, 0.5_bs);
  EXPECT_EQ(betmodes::oldLotteries(lines), (std::vector<std::string>{"AAA", "BBB", "CCC"}));
}

// The whole road: a ticket stored with F8, reloaded with Ctrl-F2 in the sales screen, then F2.
TEST(ReloadScreen, StoredTicketReloadedAndPrinted) {
  SalesScreen w;
  for (const char* code : {"AAA", "BBB"}) {
    w.lottery(code);
    for (const char* mode : {"3", "2"}) {
      w.mode(code, mode);
      w.limits(code, mode, 100);
    }
  }
  ASSERT_TRUE(sales::openSalesTables(w.s, w.st));
  sales::drawSalesFrame(w.s, w.st, false);
  sales::startTicket(w.st);
  for (const OldBet& b : kOneLottery) {
    w.st.ticket.push_back({b.lot, b.tip, b.num, rt::Money::nearest(b.amount), b.sign});
  }
  ASSERT_TRUE(sales::storeTicketUnprinted(w.s, w.st));
  ASSERT_EQ(w.st.serial, 1);
  w.s.t.areas().closeAll();

  sales::SalesState st;
  st.modes.repeatTicket = betmodes::repeatEarlierTicket;
  w.harness().press(rt::key::CtrlF2);
  auto enter = [&](const std::string& text) {
    w.harness().type(text);
    w.harness().press(Enter);
  };
  enter("1");
  enter("");  // AAA is filled in
  enter("BBB");
  enter("");
  enter("");
  enter("0.50");
  enter("");
  w.harness().press(rt::key::F2);
  w.harness().press(rt::key::AltC);  // from the reload on, Alt-C ends the program at once
  bool ended = false;
  try {
    sales::runSalesScreen(w.s, st);
  } catch (const rt::ProgramExit&) {
    ended = true;
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(st.bets(), 0);  // printed: a new ticket
  EXPECT_EQ(st.serial, 3);
  EXPECT_TRUE(w.s.t.keyboard().abortEnabled());
  w.s.t.areas().closeAll();

  rt::WorkArea lines(w.s.t.names());
  ASSERT_TRUE(lines.open("DETASERI", rt::OpenMode::Shared));
  std::vector<std::string> stored;
  for (lines.goTop(); !lines.eof(); lines.skip())
    stored.push_back(rt::trim(rt::numberText(lines.field("SERIAL").asNumber(), 8, 0)) + "|" +
                     lines.field("LOTERIA").asText() + "|" + lines.field("TIPO").asText() + "|" +
                     lines.field("NUMERO").asText() + "|" + sales::amountText(lines.amount("BOLIVARES")) +
                     "|" + lines.field("SIGNO").asText());
  EXPECT_EQ(stored, (std::vector<std::string>{"1|AAA|3|123|1.00| ", "1|AAA|2|45 |0.30| ", "2|BBB|2|45 |0.30| ",
                                              "2|BBB|3|123|0.50| "}));

  rt::WorkArea sold(w.s.t.names());
  ASSERT_TRUE(sold.open("NUM_JUGA", rt::OpenMode::Shared));
  std::map<std::string, std::string> amounts;
  for (sold.goTop(); !sold.eof(); sold.skip())
    amounts[sold.field("LOTERIA").asText() + sold.field("TIPO").asText() +
            rt::trim(rt::numberText(sold.field("NUMERO").asNumber(), 3, 0)) + sold.field("SIGNO").asText()] =
        sales::amountText(sold.amount("BOLIVARES"));
  EXPECT_EQ(amounts, (std::map<std::string, std::string>{
                         {"AAA3123 ", "1.00"}, {"AAA245 ", "0.30"}, {"BBB3123 ", "0.50"}, {"BBB245 ", "0.30"}}));
}

}  // namespace
}  // namespace salestest
