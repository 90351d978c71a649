// Ctrl-F1: the dialogue "Cambiar de Loteria" with its refusals and the lottery list, and the move of
// one lottery's bets through the limits of the lottery moved to, on its own and in the sales screen.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "betmodes/lotterychange.h"
#include "betmodes/lotterymove.h"
#include "runtime/fs/fs.h"
#include "runtime/keys/keys.h"
#include "runtime/value/number.h"
#include "sales/betlist.h"
#include "sales/frame.h"
#include "sales/functionkeys.h"
#include "sales/limitcheck.h"
#include "sales/salestables.h"
#include "screenfixture.h"

using namespace rt::literals;

namespace salestest {
namespace {

using rt::key::Enter;
using rt::key::Esc;

// A sales screen with lotteries AAA, BBB and CCC (triples and terminals, normal limit 100.00), its
// tables open and its frame drawn, the form input as the sales screen leaves it; the ticket is put
// in by hand and moveBetsToLottery called directly.
// A lottery whose triples carry signs, with a limit of 100.00.
void signedLottery(Window& w, const std::string& code) {
  w.lottery(code);
  w.mode(code, "3", true);
  w.limits(code, "3", 100);
}

class CamLot : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* code : {"AAA", "BBB", "CCC"}) lotteryWithLimits(code);
    rt::Keyboard& kb = w.s.t.keyboard();
    kb.setAbortEnabled(true);
    kb.setAbortHandler([this] {
      waitingIn = w.s.t.forms().editingVar();
      if (!snapping) return;
      snaps.push_back({w.row(4), w.row(10), w.row(13), w.row(14), w.row(12)});
      w.harness().clock().advance(60);
    });
  }

  void lotteryWithLimits(const std::string& code, const std::string& close = "11:00P") {
    w.lottery(code, false, "06:00A", close);
    for (const char* tipo : {"3", "2"}) {
      w.mode(code, tipo);
      w.limits(code, tipo, 100);
    }
  }
  void withoutIssuedLists() {
    rt::fs::erase(w.s.t.names(), "ILISTAS.DBF");
    rt::fs::erase(w.s.t.names(), "ILISTAS.NTX");
  }
  void issued(const std::string& code) {
    w.add("ILISTAS", {"ILISTAS"},
          {{"FECHA", rt::Value::date(w.today())}, {"HORA", txt("10:00:00AM")}, {"LOTERIA", txt(code)},
           {"TIPO", txt("3")}});
  }

  // The tables opened and the frame drawn as the sales screen does; the entry's lottery is AAA.
  void open() {
    ASSERT_TRUE(sales::openSalesTables(w.s, w.st));
    sales::drawSalesFrame(w.s, w.st, false);
    sales::startTicket(w.st);
    w.s.t.forms().setConfirm(true);
    w.st.lottery = "AAA";
    w.st.previousLottery = "AAA";
  }

  void bet(const std::string& lot, const std::string& tip, const std::string& n, double amount,
           const std::string& sign = " ") {
    auto& t = w.st.ticket;
    t.push_back({lot, tip, n, rt::Money::nearest(amount), sign});
  }
  // The bets as they were put in, the cursor at the free position, the page drawn.
  void ready() {
    w.st.position = sales::pageToFreePosition(w.st);
    sales::repaintBets(w.s, w.st);
  }

  // The bets as "LOT|mode|num|amount|sign".
  std::vector<std::string> bets() {
    const auto& t = w.st.ticket;
    std::vector<std::string> out;
    for (const shell::Bet& b : t)
      out.push_back(b.lottery + "|" + b.mode + "|" + b.number + "|" + sales::amountText(b.amount) + "|" + b.sign);
    return out;
  }

  void type(const std::string& text) { w.harness().type(text); }
  void press(std::initializer_list<int> keys) { w.harness().press(keys); }
  // Source accepted as it stands (Enter), target typed and confirmed.
  void moveTo(const std::string& target) {
    press({Enter});
    type(target);
    press({Enter});
  }

  // Runs the mode; false when it was still waiting for a key when the script ran out. An Alt-C
  // ends the script: it notes the field being read then (waitingIn; "" in a key wait).
  bool run() {
    waitingIn = "-";
    w.harness().press(rt::key::AltC);
    try {
      betmodes::moveBetsToLottery(w.s, w.st);
    } catch (const rt::term::KeysExhausted&) {
      w.s.t.forms().saveForm();
      return false;
    }
    return true;
  }
  // Every lottery's CERRADA set to `flag` in the open LOTERIAS.
  void flagAll(const std::string& flag) {
    rt::WorkArea& a = w.s.t.areas().area(sales::area::LOTERIAS);
    for (a.goTop(); !a.eof(); a.skip()) {
      a.waitLock();
      a.setField("CERRADA", txt(flag));
      a.commit();
      a.unlock();
    }
  }

  // From here on every Alt-C also snapshots rows 4, 10, 13, 14 and 12 and runs out the time of the key
  // wait that takes it: put after the keys of the dialogue, one for each message window.
  void snapAtAltC() { snapping = true; }

  struct Snap {
    std::string top, title, message, number, above;  // rows 4, 10, 13, 14 and 12
  };

  SalesScreen w;
  std::vector<Snap> snaps;
  bool snapping = false;
  std::string waitingIn;  // the field being read at the last Alt-C ("" when none)
};

// ---- the dialogue

TEST_F(CamLot, TheWindowAsksTheSourceStartingWithTheEntrysLottery) {
  open();
  w.st.lottery = "BBB";
  bet("AAA", "3", "123", 1.00);
  ready();
  EXPECT_FALSE(run());
  EXPECT_EQ(waitingIn, "LOT_DE");
  EXPECT_TRUE(contains(w.row(10), "Cambiar de Loteria")) << w.row(10);
  EXPECT_EQ(w.at(12, 22, 17), "Cambiar loteria :");
  EXPECT_EQ(w.at(12, 43, 7), "  por :");
  EXPECT_EQ(w.at(12, 40, 3), "BBB");
  EXPECT_EQ(w.at(12, 51, 3), "   ");
}

TEST_F(CamLot, EscInTheSourcePutsTheScreenBackAndChangesNothing) {
  open();
  bet("AAA", "3", "123", 1.00);
  bet("BBB", "3", "456", 1.00);
  ready();
  const std::string screen = w.harness().dump();
  press({Esc});
  ASSERT_TRUE(run());
  EXPECT_EQ(w.harness().dump(), screen);
  EXPECT_EQ(bets(), (std::vector<std::string>{"AAA|3|123|1.00| ", "BBB|3|456|1.00| "}));
  EXPECT_EQ(w.st.lottery, "AAA");
  EXPECT_EQ(w.st.position, 3);
}

struct Return {
  const char* name;
  const char* source;  // typed over the source field
  const char* target;  // typed over the target field ("" when the target is not asked)
  int targetKey;       // the key that ends the target field
  const char* waiting;  // the field asked when the script has run out
  const char* shown;    // the target field's value then
};

// A case of codes typed into the dialogue that is asked again.
class CodesCase : public CamLot, public ::testing::WithParamInterface<Return> {
 protected:
  // The ticket of one bet, the source typed and Enter, then the target and its key when given.
  void typeCodes() {
    const Return& c = GetParam();
    bet("AAA", "3", "123", 1.00);
    ready();
    type(c.source);
    press({Enter});
    if (*c.target) {
      type(c.target);
      press({c.targetKey});
    }
  }
  // The dialogue asks the case's field again, both codes as the case leaves them; the ticket as it was.
  void expectAskedAgain() {
    const Return& c = GetParam();
    EXPECT_EQ(waitingIn, c.waiting);
    EXPECT_EQ(bets(), std::vector<std::string>{"AAA|3|123|1.00| "});
    EXPECT_TRUE(contains(w.row(10), "Cambiar de Loteria"));
    EXPECT_EQ(w.at(12, 40, 3), c.source);
    EXPECT_EQ(w.at(12, 51, 3), c.shown);
  }
};

class BackToTheSource : public CodesCase {};

// Each refusal asks again without a message; the ticket stays as it was.
TEST_P(BackToTheSource, WithoutAMessage) {
  issued("BBB");
  open();
  typeCodes();
  EXPECT_FALSE(run());
  EXPECT_FALSE(contains(w.row(13), "Esta loter")) << w.row(13);
  expectAskedAgain();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackToTheSource,
    ::testing::Values(Return{"EscInTheTargetDropsWhatWasTyped", "AAA", "CCC", Esc, "LOT_DE", "   "},
                      Return{"UpInTheTarget", "AAA", "CCC", rt::key::Up, "LOT_DE", "CCC"},
                      Return{"ListIssuedToday", "AAA", "BBB", Enter, "LOT_DE", "BBB"}),
    [](const ::testing::TestParamInfo<Return>& info) { return std::string(info.param.name); });

class UnknownCode : public CodesCase {};

// A code that no lottery has is said in the error window until a key, then asked again; the ticket
// stays as it was.
TEST_P(UnknownCode, IsSaidUntilAKeyAndAskedAgain) {
  open();
  snapAtAltC();
  typeCodes();
  press({rt::key::AltC, 'x'});
  EXPECT_FALSE(run());
  ASSERT_EQ(snaps.size(), 2u);
  EXPECT_EQ(snaps[0].above.substr(28, 25), "No existe la loter\xa1" "a QQQ.");
  EXPECT_EQ(snaps[0].number.substr(32, 16), "Pulse una tecla.");
  EXPECT_FALSE(contains(snaps[1].above, "No existe"));
  expectAskedAgain();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnknownCode,
    ::testing::Values(Return{"Source", "QQQ", "", 0, "LOT_DE", "   "},
                      // the Enter put back is taken by the source field: the target is asked again
                      Return{"Target", "AAA", "QQQ", Enter, "LOT_A", "QQQ"}),
    [](const ::testing::TestParamInfo<Return>& info) { return std::string(info.param.name); });

// Each field says its keys on the last row.
TEST_F(CamLot, EachFieldSaysItsKeys) {
  open();
  bet("AAA", "3", "123", 1.00);
  ready();
  EXPECT_FALSE(run());
  EXPECT_EQ(rt::trimRight(w.row(24)), " Loter\xa1" "a de las jugadas  [Enter] Sigue  [Esc] Vuelve al ticket");
  press({Enter});
  EXPECT_FALSE(run());
  EXPECT_EQ(waitingIn, "LOT_A");
  EXPECT_EQ(rt::trimRight(w.row(24)), " Loter\xa1" "a nueva (V: lista)  [Enter] Cambia  [\x18 Esc] Vuelve a la primera");
}

TEST_F(CamLot, LowerCaseCodesAreTakenInUpperCase) {
  open();
  bet("AAA", "3", "123", 1.00);
  ready();
  type("aaa");
  press({Enter});
  type("ccc");
  press({Enter});
  ASSERT_TRUE(run());
  EXPECT_EQ(bets(), std::vector<std::string>{"CCC|3|123|1.00| "});
}

// A function key of the sales screen ends the field being read, keeping what was typed; only Esc
// and Up in the target field send the dialogue back.
TEST_F(CamLot, FunctionKeysEndTheFieldsKeepingWhatWasTyped) {
  open();
  sales::bindSalesKeys(w.s);
  bet("AAA", "3", "123", 1.00);
  bet("BBB", "3", "456", 1.00);
  ready();
  type("BBB");
  press({rt::key::F3});  // the source BBB kept: the target is asked
  type("CCC");
  press({rt::key::CtrlF2});  // the target CCC kept: the move
  ASSERT_TRUE(run());
  sales::releaseSalesKeys(w.s);
  EXPECT_EQ(bets(), (std::vector<std::string>{"AAA|3|123|1.00| ", "CCC|3|456|1.00| "}));
  EXPECT_EQ(w.st.lottery, "CCC");
}

struct IssuedTarget {
  const char* name;
  bool manager;  // else a seller without the issued-lists file
};

class IssuedListTarget : public CamLot, public ::testing::WithParamInterface<IssuedTarget> {};

// The target's list was issued today: the manager moves into it all the same, and without the
// issued-lists file no list is looked at.
TEST_P(IssuedListTarget, TakesTheBets) {
  const IssuedTarget& c = GetParam();
  issued("CCC");
  if (!c.manager) withoutIssuedLists();
  open();
  if (c.manager) w.s.g.tipo_user = "GERENTE";
  bet("AAA", "3", "123", 1.00);
  ready();
  moveTo("CCC");
  ASSERT_TRUE(run());
  EXPECT_EQ(bets(), std::vector<std::string>{"CCC|3|123|1.00| "});
  EXPECT_EQ(w.st.lottery, "CCC");
}

INSTANTIATE_TEST_SUITE_P(Cases, IssuedListTarget,
                         ::testing::Values(IssuedTarget{"TheManagerMovesIntoALotteryWhoseListWasIssuedToday", true},
                                           IssuedTarget{"WithoutTheIssuedListsFileNoListIsLookedAt", false}),
                         [](const ::testing::TestParamInfo<IssuedTarget>& info) { return std::string(info.param.name); });

struct Closing {
  const char* name;
  const char* close;  // HORA_CIERR of ZZZ
  bool manager;       // else a seller without the issued-lists file
};

class ClosedTarget : public CamLot, public ::testing::WithParamInterface<Closing> {};

// A target past its closing time: its window until a key, then the target is asked again.
TEST_P(ClosedTarget, ShowsItsWindowAndAsksTheTargetAgain) {
  const Closing& c = GetParam();
  lotteryWithLimits("ZZZ", c.close);
  if (!c.manager) withoutIssuedLists();
  open();
  if (c.manager) w.s.g.tipo_user = "GERENTE";
  snapAtAltC();
  bet("AAA", "3", "123", 1.00);
  ready();
  moveTo("ZZZ");
  // The window waits for a key without a time limit (a snapshot taken meanwhile); a key ends it,
  // and the Enter put back takes the source field, so the target is asked again.
  press({rt::key::AltC, 'x'});
  EXPECT_FALSE(run());
  ASSERT_EQ(snaps.size(), 2u);
  EXPECT_TRUE(contains(snaps[0].title, std::string("Hora de cierre = ") + c.close + "       ")) << snaps[0].title;
  EXPECT_EQ(snaps[0].message.substr(22, 39), kClosedToday);
  EXPECT_FALSE(contains(snaps[1].message, "Esta loter"));
  EXPECT_TRUE(contains(snaps[1].title, "Cambiar de Loteria"));
  EXPECT_EQ(waitingIn, "LOT_A");
  EXPECT_EQ(w.at(12, 51, 3), "ZZZ");
  EXPECT_EQ(bets(), std::vector<std::string>{"AAA|3|123|1.00| "});
}

INSTANTIATE_TEST_SUITE_P(Cases, ClosedTarget,
                         ::testing::Values(Closing{"PastItsTime", "08:00A", false},
                                           Closing{"BlankTimeCountsAsPassed", "      ", false},
                                           Closing{"ManagerToo", "08:00A", true}),
                         [](const ::testing::TestParamInfo<Closing>& info) { return std::string(info.param.name); });

TEST_F(CamLot, ASellerMeetsTheDaysClosingOfAPastLotteryWithoutAWindow) {
  lotteryWithLimits("ZZZ", "08:00A");  // opening the tables issues its closing list
  open();
  bet("AAA", "3", "123", 1.00);
  ready();
  moveTo("ZZZ");
  EXPECT_FALSE(run());
  EXPECT_EQ(waitingIn, "LOT_DE");
  EXPECT_FALSE(contains(w.row(13), "Esta loter"));
}

// ---- the lottery list of the target field

TEST_F(CamLot, TwoMarkedInTheListTheLaterInListOrderIsTheTarget) {
  open();
  bet("AAA", "3", "123", 1.00);
  ready();
  press({Enter});
  type("V");
  press({Enter});
  // AAA, BBB, CCC: CCC marked first, then BBB.
  press({rt::key::Down, rt::key::Down, rt::key::Ins, rt::key::Up, rt::key::Ins, Enter});
  ASSERT_TRUE(run());
  EXPECT_EQ(bets(), std::vector<std::string>{"CCC|3|123|1.00| "});
  EXPECT_EQ(w.st.lottery, "CCC");
}

TEST_F(CamLot, ALotteryBeginningWithVIsChosenInTheList) {
  lotteryWithLimits("VEN");
  open();
  snapAtAltC();
  bet("AAA", "3", "123", 1.00);
  ready();
  press({Enter});
  type("VEN");
  press({Enter, rt::key::AltC});  // typed, it opens the list
  press({rt::key::Down, rt::key::Down, rt::key::Down, rt::key::Ins, Enter});
  ASSERT_TRUE(run());
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_TRUE(contains(snaps[0].top, "VER LOTERIAS"));
  EXPECT_EQ(bets(), std::vector<std::string>{"VEN|3|123|1.00| "});
  EXPECT_EQ(w.st.lottery, "VEN");
}

struct NoChoice {
  const char* name;
  bool emptyList;  // every lottery closed: the list has nothing to show
};

class ListWithoutAChoice : public CamLot, public ::testing::WithParamInterface<NoChoice> {};

// V in the target field, and the list left with nothing marked (or with nothing to mark): the
// screen is put back, the V stays in the target field, which is asked again.
TEST_P(ListWithoutAChoice, KeepsTheVAndAsksTheTargetAgain) {
  const NoChoice& c = GetParam();
  open();
  if (c.emptyList) flagAll("S");
  bet("AAA", "3", "123", 1.00);
  ready();
  press({Enter});
  type("V");
  press({Enter});
  if (!c.emptyList) press({Enter});  // out of the list, nothing marked
  EXPECT_FALSE(run());
  EXPECT_EQ(waitingIn, "LOT_A");
  EXPECT_EQ(w.at(12, 51, 3), "V  ");
  EXPECT_FALSE(contains(w.row(4), "VER LOTERIAS")) << w.row(4);
  EXPECT_TRUE(contains(w.row(10), "Cambiar de Loteria"));
  EXPECT_EQ(w.st.lottery, "AAA");
}

INSTANTIATE_TEST_SUITE_P(Cases, ListWithoutAChoice,
                         ::testing::Values(NoChoice{"NothingMarked", false}, NoChoice{"AnEmptyListGoesOnAsIfNothingWasMarked", true}),
                         [](const ::testing::TestParamInfo<NoChoice>& info) { return std::string(info.param.name); });

TEST_F(CamLot, AChoiceInTheListStaysTheEntrysLotteryAfterEsc) {
  open();
  bet("AAA", "3", "123", 1.00);
  ready();
  press({Enter});
  type("V");
  press({rt::key::Up});  // the list opens all the same; Up then leads back to the source
  press({rt::key::Down, rt::key::Ins, Enter});
  press({Esc});
  ASSERT_TRUE(run());
  EXPECT_EQ(w.st.lottery, "BBB");
  EXPECT_EQ(bets(), std::vector<std::string>{"AAA|3|123|1.00| "});
}

// ---- the move

TEST_F(CamLot, BetsOfTheSourceStandInTheTargetAtTheirPositionsOthersUntouched) {
  open();
  bet("AAA", "3", "123", 1.00);
  bet("BBB", "3", "456", 2.00, "3");
  bet("AAA", "2", "45 ", 1.50);
  bet("BBB", "2", "07 ", 0.50);
  bet("AAA", "3", "999", 3.00, "C");
  ready();
  moveTo("CCC");
  ASSERT_TRUE(run());
  // CCC's numbers carry no sign: the moved bet of sign C loses it, as a draw of CCC pays it.
  EXPECT_EQ(bets(), (std::vector<std::string>{"CCC|3|123|1.00| ", "BBB|3|456|2.00|3", "CCC|2|45 |1.50| ",
                                              "BBB|2|07 |0.50| ", "CCC|3|999|3.00| "}));
  EXPECT_EQ(w.st.position, 6);
  EXPECT_EQ(w.st.pageTop, 1);
  EXPECT_EQ(w.st.lottery, "CCC");
  // Repainted: the dialogue window is gone and the cells show the new lotteries.
  EXPECT_FALSE(contains(w.row(12), "Cambiar loteria"));
  EXPECT_EQ(w.at(5, 2, 3), "CCC");
  EXPECT_EQ(w.at(6, 2, 3), "BBB");
  EXPECT_EQ(w.at(7, 2, 3), "CCC");
  EXPECT_EQ(w.at(9, 2, 3), "CCC");
  EXPECT_TRUE(snaps.empty());
}

TEST_F(CamLot, ThreeRefusedInARowLeaveAndTheRestMoveUpWithTheirSigns) {
  signedLottery(w, "SGN");
  w.maximum("SGN", "3", 111, " ", 0);
  w.maximum("SGN", "3", 222, " ", 0);
  w.maximum("SGN", "3", 333, " ", 0);
  open();
  snapAtAltC();
  bet("AAA", "3", "100", 1.00, "1");
  bet("AAA", "3", "111", 1.00, "2");
  bet("AAA", "3", "222", 1.00, "3");
  bet("AAA", "3", "333", 1.00, "4");
  bet("BBB", "3", "444", 1.00, "5");
  bet("AAA", "3", "555", 1.00, "6");
  ready();
  moveTo("SGN");
  press({rt::key::AltC, rt::key::AltC, rt::key::AltC});
  ASSERT_TRUE(run());
  EXPECT_EQ(bets(), (std::vector<std::string>{"SGN|3|100|1.00|1", "BBB|3|444|1.00|5", "SGN|3|555|1.00|6"}));
  EXPECT_EQ(w.st.position, 4);
  EXPECT_EQ(w.at(8, 2, 3), "   ");  // the page holds three bets now
  // One window per refusal.
  ASSERT_EQ(snaps.size(), 3u);
  const char* numbers[] = {"111", "222", "333"};
  for (size_t k = 0; k < snaps.size(); ++k) {
    EXPECT_TRUE(contains(snaps[k].title, "E r r o r"));
    EXPECT_EQ(snaps[k].message.substr(28, 24), "El n\xa3mero esta bloqueado");
    EXPECT_EQ(snaps[k].number.substr(35, 3), numbers[k]);
  }
}

// The limit window waits 2 seconds, or less when a key comes.
TEST_F(CamLot, TheLimitWindowWaitsTwoSecondsOrAKey) {
  w.maximum("CCC", "3", 111, " ", 0);
  w.maximum("CCC", "3", 222, " ", 0);
  open();
  bet("AAA", "3", "111", 1.00);
  bet("AAA", "3", "222", 1.00);
  ready();
  moveTo("CCC");
  press({'x'});  // ends the first window at once
  const double before = w.s.t.clock().monotonic();
  ASSERT_TRUE(run());
  EXPECT_DOUBLE_EQ(w.s.t.clock().monotonic() - before, 2.0);
  EXPECT_TRUE(bets().empty());
  EXPECT_EQ(w.st.position, 1);
  EXPECT_EQ(w.st.lottery, "CCC");
}

TEST_F(CamLot, TheTargetEqualToTheSourceChecksTheBetsAgain) {
  w.sold("AAA", "3", 123, " ", 98);
  w.sold("AAA", "3", 456, " ", 100);
  open();
  bet("AAA", "3", "123", 5.00);
  bet("BBB", "3", "123", 5.00);
  bet("AAA", "3", "456", 1.00);
  bet("AAA", "3", "789", 1.00);
  ready();
  moveTo("AAA");
  ASSERT_TRUE(run());
  EXPECT_EQ(bets(), (std::vector<std::string>{"AAA|3|123|2.00| ", "BBB|3|123|5.00| ", "AAA|3|789|1.00| "}));
  EXPECT_EQ(w.st.position, 4);
  EXPECT_EQ(w.st.lottery, "AAA");
}

TEST_F(CamLot, NoBetOfTheSourceMovesNothingAndRepaints) {
  open();
  bet("BBB", "3", "123", 1.00);
  ready();
  moveTo("CCC");
  ASSERT_TRUE(run());
  EXPECT_EQ(bets(), std::vector<std::string>{"BBB|3|123|1.00| "});
  EXPECT_EQ(w.st.position, 2);
  EXPECT_EQ(w.st.lottery, "CCC");
  EXPECT_FALSE(contains(w.row(12), "Cambiar loteria"));
  EXPECT_EQ(w.at(5, 2, 3), "BBB");
}

// A run is checked as its ten numbers in the target: a cut on one holds for the numbers after it
// and for the run; a refused number takes the whole run out of the ticket.
TEST_F(CamLot, ARunIsCheckedAsItsTenNumbers) {
  w.sold("CCC", "3", 125, " ", 97);  // a rest of 3.00
  w.sold("CCC", "3", 127, " ", 96);  // a rest of 4.00: the run already holds 3.00
  w.maximum("CCC", "2", 34, " ", 0);
  open();
  snapAtAltC();
  bet("AAA", "3", "12*", 5.00);
  bet("AAA", "2", "3* ", 1.00);
  bet("AAA", "3", "45*", 1.00);
  ready();
  moveTo("CCC");
  press({rt::key::AltC, rt::key::AltC});
  ASSERT_TRUE(run());
  EXPECT_EQ(bets(), (std::vector<std::string>{"CCC|3|12*|3.00| ", "CCC|3|45*|1.00| "}));
  ASSERT_EQ(snaps.size(), 2u);
  EXPECT_TRUE(contains(snaps[0].message, "Solo lo puedes vender por Bs. 3.00"));
  EXPECT_EQ(snaps[0].number.substr(35, 4), "125 ");
  EXPECT_TRUE(contains(snaps[1].message, "El n\xa3mero esta bloqueado"));
  EXPECT_EQ(snaps[1].number.substr(35, 3), "34 ");
}

// The entry position moves to the page that holds it once refused bets have left.
TEST_F(CamLot, RefusalsBringTheEntryBackToAnEarlierPage) {
  w.maximum("CCC", "3", 5, " ", 0);
  open();
  for (int k = 0; k < 58; ++k) bet("BBB", "3", "100", 0.10);
  for (int k = 0; k < 4; ++k) bet("AAA", "3", "005", 0.10);
  ready();
  EXPECT_EQ(w.st.pageTop, 61);
  moveTo("CCC");
  ASSERT_TRUE(run());
  EXPECT_EQ(w.st.bets(), 58);
  EXPECT_EQ(w.st.position, 59);
  EXPECT_EQ(w.st.pageTop, 1);
  EXPECT_EQ(w.at(5, 2, 3), "BBB");
}

// The move on its own: the number of bets that left, no repaint, the limit values of the last check.
TEST_F(CamLot, TheMoveAloneCountsTheBetsThatLeft) {
  w.maximum("CCC", "3", 111, " ", 0);
  w.maximum("CCC", "3", 222, " ", 0);
  w.sold("CCC", "3", 333, " ", 40);
  open();
  bet("AAA", "3", "111", 1.00);
  bet("AAA", "3", "222", 1.00);
  bet("AAA", "3", "333", 1.00);
  ready();
  w.harness().press({'x', 'x'});
  EXPECT_EQ(betmodes::moveBets(w.s, w.st, "AAA", "CCC"), 2);
  EXPECT_EQ(bets(), std::vector<std::string>{"CCC|3|333|1.00| "});
  EXPECT_EQ(w.at(5, 6, 3), "111");  // the page is left as it was
  EXPECT_EQ(w.st.position, 4);
  EXPECT_EQ(w.st.limit, 100_bs);
  EXPECT_EQ(w.st.sold, 40_bs);
  EXPECT_FALSE(w.st.layOff);
}

struct LimitCase {
  const char* name;
  const char* target;
  const char* mode;
  const char* number;
  const char* sign;
  double amount;
  void (*tables)(Window&);  // lotteries, limits and sold amounts besides AAA, BBB and CCC
  const char* expected;     // the bet after the move ("" when it left the ticket)
  const char* message;      // the window's row 13 from its column ("" when no window)
  const char* shown;        // row 14 from column 35
};

class MoveLimits : public CamLot, public ::testing::WithParamInterface<LimitCase> {};

// One bet of AAA moved, one of BBB that stays; the moved bet keeps its mode, number and sign.
TEST_P(MoveLimits, EachBetIsCheckedAsABetOfTheTarget) {
  const LimitCase& c = GetParam();
  c.tables(w);
  open();
  snapAtAltC();
  bet("AAA", c.mode, c.number, c.amount, c.sign);
  bet("BBB", "3", "777", 1.00);
  ready();
  moveTo(c.target);
  press({rt::key::AltC});
  ASSERT_TRUE(run());
  std::vector<std::string> expected;
  if (*c.expected) expected.push_back(c.expected);
  expected.push_back("BBB|3|777|1.00| ");
  EXPECT_EQ(bets(), expected);
  EXPECT_EQ(w.st.position, static_cast<int>(expected.size()) + 1);
  EXPECT_EQ(w.st.lottery, c.target);
  if (!*c.message) {
    EXPECT_TRUE(snaps.empty());
    return;
  }
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_TRUE(contains(snaps[0].message, c.message)) << snaps[0].message;
  const std::string shown = c.shown;
  EXPECT_EQ(snaps[0].number.substr(21, 14), std::string(14, ' ')) << snaps[0].number;
  EXPECT_EQ(snaps[0].number.substr(35, shown.size() + 1), shown + " ") << snaps[0].number;
}

void none(Window&) {}
void sold97(Window& w) { w.sold("CCC", "3", 123, " ", 97); }
void signedTarget(Window& w) { signedLottery(w, "SGN"); }
void soldUnderSign5(Window& w) {
  signedTarget(w);
  w.sold("SGN", "3", 123, "5", 95);
  w.sold("SGN", "3", 123, " ", 100);  // sold under no sign: counts nothing for sign 5
}
void soldOut(Window& w) { w.sold("CCC", "3", 123, " ", 100); }
void soldBeyond(Window& w) {
  w.sold("CCC", "3", 123, " ", 50);
  w.maximum("CCC", "3", 123, " ", 40);
}
void blocked7(Window& w) { w.maximum("CCC", "3", 7, " ", 0); }
void blockedTerminal7(Window& w) { w.maximum("CCC", "2", 7, " ", 0); }
void twoMaximums(Window& w) {
  signedTarget(w);
  w.maximum("SGN", "3", 123, " ", 2);
  w.maximum("SGN", "3", 123, "2", 50);
}
void noLimits(Window& w) {
  w.lottery("NOL");
  w.mode("NOL", "3");
}
void noLimitsSold(Window& w) {
  noLimits(w);
  w.sold("NOL", "3", 123, " ", 0);  // a record, nothing in it
}
void layOffNone(Window& w) {
  w.lottery("LAY", true);
  w.mode("LAY", "3");
  w.limits("LAY", "3", 20, 0);
}
void layOffFifty(Window& w) {
  w.lottery("LAY", true);
  w.mode("LAY", "3");
  w.limits("LAY", "3", 20, 50);
  w.sold("LAY", "3", 123, " ", 10);
}
void layOffBlocked(Window& w) {
  layOffNone(w);
  w.maximum("LAY", "3", 123, " ", 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MoveLimits,
    ::testing::Values(
        LimitCase{"Passes", "CCC", "3", "123", " ", 5.00, none, "CCC|3|123|5.00| ", "", ""},
        LimitCase{"CutToTheRest", "CCC", "3", "123", " ", 5.00, sold97, "CCC|3|123|3.00| ",
                  "Solo lo puedes vender por Bs. 3.00", "123"},
        LimitCase{"SoldUnderItsOwnSign", "SGN", "3", "123", "5", 10.00, soldUnderSign5, "SGN|3|123|5.00|5",
                  "Solo lo puedes vender por Bs. 5.00", "123"},
        LimitCase{"ASignDroppedWhereTheTargetHasNone", "CCC", "3", "123", "5", 1.00, none, "CCC|3|123|1.00| ", "",
                  ""},
        LimitCase{"NoSignWhereTheTargetHasSigns", "SGN", "3", "123", " ", 1.00, signedTarget, "",
                  "SGN se juega con signo", "123"},
        LimitCase{"SoldOut", "CCC", "3", "123", " ", 1.00, soldOut, "", "Monto m\xa0ximo vendido", "123"},
        LimitCase{"SoldBeyondTheLimit", "CCC", "3", "123", " ", 1.00, soldBeyond, "", "Monto m\xa0ximo vendido",
                  "123"},
        LimitCase{"BlockedTriple", "CCC", "3", "007", " ", 1.00, blocked7, "", "El n\xa3mero esta bloqueado", "007"},
        LimitCase{"BlockedTerminalTwoDigits", "CCC", "2", "07 ", " ", 1.00, blockedTerminal7, "",
                  "El n\xa3mero esta bloqueado", "07"},
        LimitCase{"FirstMaximumWhateverTheSign", "SGN", "3", "123", "2", 5.00, twoMaximums, "SGN|3|123|2.00|2",
                  "Solo lo puedes vender por Bs. 2.00", "123"},
        LimitCase{"TargetWithoutLimits", "NOL", "3", "123", " ", 1.00, noLimits, "", "El n\xa3mero esta bloqueado",
                  "123"},
        LimitCase{"TargetWithoutLimitsSomethingSold", "NOL", "3", "123", " ", 1.00, noLimitsSold, "",
                  "Monto m\xa0ximo vendido", "123"},
        LimitCase{"TargetLacksTheMode", "NOL", "2", "45 ", " ", 1.00, noLimits, "", "El n\xa3mero esta bloqueado",
                  "45"},
        LimitCase{"LayOffWithoutItsLimitAnyAmount", "LAY", "3", "123", " ", 500.00, layOffNone, "LAY|3|123|500.00| ",
                  "", ""},
        LimitCase{"LayOffLimitCuts", "LAY", "3", "123", " ", 60.00, layOffFifty, "LAY|3|123|40.00| ",
                  "Solo lo puedes vender por Bs. 40.00", "123"},
        LimitCase{"LayOffStillBlockedByAZeroMaximum", "LAY", "3", "123", " ", 5.00, layOffBlocked, "",
                  "El n\xa3mero esta bloqueado", "123"}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace salestest

namespace salestest {
namespace {

// Ctrl-F1 inside the sales screen, through to the ticket stored with F8.
TEST(CamLotInTheSalesScreen, MovedBetsAreStoredInTheTarget) {
  SalesScreen w;
  for (const char* code : {"AAA", "BBB", "CCC"}) {
    w.lottery(code);
    w.mode(code, "3");
    w.limits(code, "3", 100);
  }
  w.sold("CCC", "3", 789, " ", 99.95);
  w.st.modes.moveBets = betmodes::moveBetsToLottery;
  rt::testing::Harness& h = w.harness();
  // The default lottery AAA comes in by itself: 123 for 0.10.
  h.type("123");
  h.press({Enter, Enter});
  // BBB 456, then AAA 789.
  h.press(Esc);
  h.type("BBB");
  h.press(Enter);
  h.type("456");
  h.press({Enter, Enter, Esc});
  h.type("AAA");
  h.press(Enter);
  h.type("789");
  h.press({Enter, Enter});
  // Ctrl-F1 at the number field: the source is the entry's lottery, so Enter asks the target.
  h.press({rt::key::CtrlF1, Enter});
  h.type("CCC");
  h.press({Enter, 'x'});  // the key ends the cut's window
  h.press({rt::key::F8, Enter});  // the last: the key "grabado sin imprimir" waits for
  EXPECT_FALSE(w.runUntilKeysRunOut());
  EXPECT_EQ(w.st.defaultLottery, "AAA");

  rt::WorkArea lines(w.s.t.names());
  ASSERT_TRUE(lines.open("DETASERI", rt::OpenMode::Shared));
  std::vector<std::string> stored;
  for (lines.goTop(); !lines.eof(); lines.skip())
    stored.push_back(lines.field("LOTERIA").asText() + "|" + lines.field("NUMERO").asText() + "|" +
                     sales::amountText(lines.amount("BOLIVARES")));
  EXPECT_EQ(stored, (std::vector<std::string>{"CCC|123|0.10", "BBB|456|0.10", "CCC|789|0.05"}));

  rt::WorkArea sold(w.s.t.names());
  ASSERT_TRUE(sold.open("NUM_JUGA", rt::OpenMode::Shared));
  std::map<std::string, int64_t> cents;
  for (sold.goTop(); !sold.eof(); sold.skip())
    cents[sold.field("LOTERIA").asText() + std::to_string(static_cast<int>(sold.field("NUMERO").asNumber()))] +=
        rt::toCents(sold.field("BOLIVARES").asNumber());
  EXPECT_EQ(cents, (std::map<std::string, int64_t>{{"BBB456", 10}, {"CCC123", 10}, {"CCC789", 10000}}));
}

}  // namespace
}  // namespace salestest
