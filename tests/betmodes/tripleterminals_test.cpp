// F3, the terminals of the triples: the amount window, the terminals appended per triple (order,
// lottery, sign, duplicates, runs), the mode's own limit messages, Esc, and the stored records.
#include "betmodes/tripleterminals.h"

#include <array>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/keys/keys.h"
#include "runtime/value/number.h"
#include "sales/functionkeys.h"
#include "sales/limitcheck.h"
#include "screenfixture.h"

using namespace rt::literals;

namespace {

using salestest::SalesScreen;
namespace key = rt::key;
using Bets = std::vector<std::string>;

constexpr const char* kTitle = "Terminales de triples";
constexpr const char* kBlocked = "El n\xa3mero esta bloqueado";
constexpr const char* kSoldOut = "Monto m\xa0ximo vendido";

std::string bet(const std::string& lot, const std::string& mode, const std::string& num, const std::string& amount,
                const std::string& sign = " ") {
  return lot + "|" + mode + "|" + num + "|" + amount + "|" + sign;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Lotteries AAA and BBB with triples and terminals, each mode limited to 100.00; the sales screen
// opened on them with an empty ticket. Alt-C in the script takes a snapshot of the screen.
class CapTerm : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* code : {"AAA", "BBB"}) {
      w.lottery(code);
      w.mode(code, "3");
      w.mode(code, "2");
      w.limits(code, "3", 100);
      w.limits(code, "2", 100);
    }
    w.snapOnAltC();
  }

  // The sales tables opened after the test's own records went in.
  void open() {
    ASSERT_TRUE(sales::openSalesTables(w.s, w.st));
    sales::drawSalesFrame(w.s, w.st, false);
    sales::startTicket(w.st);
  }
  void add(const std::string& lot, const std::string& tip, const std::string& num, double amount,
           const std::string& sign = " ") {
    w.st.ticket.push_back({lot, tip, num, rt::Money::nearest(amount), sign});
  }
  // The cursor on the free position and the page painted, as the entry leaves them.
  void painted() {
    w.st.position = sales::pageToFreePosition(w.st);
    sales::repaintBets(w.s, w.st);
  }
  // Types the amount and Enter, then runs the mode.
  void run(const std::string& amount) {
    w.harness().type(amount);
    w.harness().press(key::Enter);
    betmodes::addTripleTerminals(w.s, w.st);
  }

  Bets bets() const {
    Bets out;
    const auto& t = w.st.ticket;
    for (const shell::Bet& b : t) out.push_back(bet(b.lottery, b.mode, b.number, sales::amountText(b.amount), b.sign));
    return out;
  }
  bool snapped(const std::string& text) const { return w.snapped(text); }
  // Row r of snapshot k.
  std::string snapRow(size_t k, int r) const { return w.snapRow(k, r); }

  SalesScreen w;
  std::vector<std::string>& snaps = w.snaps;
  std::vector<std::string>& fields = w.editing;
};

TEST(CapTermText, TakesTheLastTwoCharactersOfTheTriple) {
  const std::pair<const char*, const char*> cases[] = {
      {"123", "23 "}, {"900", "00 "}, {"12*", "2* "}, {"1*3", "*3 "}, {"*23", "23 "}, {"7", "   "}};
  for (const auto& [triple, terminal] : cases) EXPECT_EQ(betmodes::terminalOf(triple), terminal) << triple;
}

TEST_F(CapTerm, EmptyTicketReturnsAtOnceDrawingNothing) {
  open();
  const std::string before = w.harness().dump();
  betmodes::addTripleTerminals(w.s, w.st);  // no key scripted: a field read would throw
  EXPECT_EQ(w.harness().dump(), before);
  EXPECT_EQ(w.st.bets(), 0);
  EXPECT_EQ(w.st.position, 1);

  // Nor does the sales screen call the mode for an empty ticket.
  bool called = false;
  w.st.modes.tripleTerminals = [&called](shell::Session&, sales::SalesState&) { called = true; };
  sales::dispatchKey(w.s, w.st, key::F3, sales::FieldEnded::Lottery);
  EXPECT_FALSE(called);
}

TEST_F(CapTerm, WindowAndAmountFieldStartWithTheCurrentAmount) {
  open();
  add("AAA", "3", "123", 1);
  painted();
  w.st.amount = 2.5_bs;
  w.harness().press({key::AltC, key::Esc});
  betmodes::addTripleTerminals(w.s, w.st);
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_TRUE(contains(snapRow(0, 8), kTitle)) << snapRow(0, 8);
  EXPECT_EQ(snapRow(0, 10).substr(26, 12), "Terminales x");
  EXPECT_EQ(snapRow(0, 10).substr(39, 6), "  2.50");
  EXPECT_EQ(fields[0], "B");
  // Its keys on the last row, over the sales screen's frame.
  EXPECT_EQ(rt::trimRight(snapRow(0, 24)), " Monto de cada terminal  [Enter] Los agrega al ticket  [Esc] Vuelve al ticket");
}

TEST_F(CapTerm, EscRestoresTheScreenAndKeepsEverything) {
  open();
  add("AAA", "3", "123", 1);
  add("BBB", "3", "456", 1);
  painted();
  w.st.position = 1;
  w.st.lottery = "BBB";
  w.st.amount = 0.4_bs;
  const std::string before = w.harness().dump();
  w.harness().type("7");
  w.harness().press(key::Esc);
  betmodes::addTripleTerminals(w.s, w.st);
  EXPECT_EQ(w.harness().dump(), before);
  EXPECT_EQ(bets(), (Bets{bet("AAA", "3", "123", "1.00"), bet("BBB", "3", "456", "1.00")}));
  EXPECT_EQ(w.st.amount, 0.4_bs);
  EXPECT_EQ(w.st.position, 1);
  EXPECT_EQ(w.st.lottery, "BBB");
}

TEST_F(CapTerm, TerminalsOfEachTripleAppendedInOrderWithLotteryAndSign) {
  w.limits("CCC", "3", 100);  // CCC's bets have no TIPOLOTE record: passed over
  open();
  add("BBB", "3", "456", 1, "5");
  add("AAA", "2", "77 ", 1);
  add("AAA", "3", "123", 2);
  add("CCC", "3", "999", 1);
  add("AAA", "3", "923", 1);
  add("BBB", "3", "301", 1);
  painted();
  w.st.position = 2;
  w.st.lottery = "XYZ";
  run("3");
  EXPECT_EQ(bets(), (Bets{bet("BBB", "3", "456", "1.00", "5"), bet("AAA", "2", "77 ", "1.00"),
                          bet("AAA", "3", "123", "2.00"), bet("CCC", "3", "999", "1.00"),
                          bet("AAA", "3", "923", "1.00"), bet("BBB", "3", "301", "1.00"),
                          bet("BBB", "2", "56 ", "3.00"), bet("AAA", "2", "23 ", "3.00"),
                          bet("BBB", "2", "01 ", "3.00")}));  // BBB's numbers carry no sign
  EXPECT_EQ(w.st.position, 10);
  EXPECT_EQ(w.st.lottery, "BBB");  // the lottery of the last bet visited
  EXPECT_EQ(w.st.amount, 3.0_bs);
  EXPECT_EQ(w.st.pageTop, 1);
  // The window is gone and the page shows the new terminals after the old bets.
  EXPECT_FALSE(contains(w.row(8), kTitle));
  EXPECT_EQ(w.at(11, 2, 14), "BBB 56    3.00");
  EXPECT_EQ(w.at(13, 2, 14), "BBB 01    3.00");
  EXPECT_TRUE(snaps.empty());
}

TEST_F(CapTerm, TicketOfTerminalsOnlyAddsNothingAndRepaints) {
  open();
  add("AAA", "2", "12 ", 1);
  add("BBB", "2", "34 ", 1);
  painted();
  w.st.position = 1;
  w.st.lottery = "AAA";
  w.harness().press({key::Enter, key::AltC});
  betmodes::addTripleTerminals(w.s, w.st);
  EXPECT_EQ(w.st.bets(), 2);
  EXPECT_EQ(w.st.position, 3);
  EXPECT_EQ(w.st.lottery, "BBB");
  EXPECT_FALSE(contains(w.row(8), kTitle));
  EXPECT_EQ(w.at(5, 2, 14), "AAA 12    1.00");
  // The key wait of a message would have taken the Alt-C: none was shown.
  EXPECT_EQ(snaps.size(), 0u);
}

// Triple 123 of AAA after the ticket's other bets in AAA: how many "23 " the run appends.
struct Held {
  const char* name;
  std::vector<std::pair<std::string, std::string>> bets;  // mode, number (AAA, 1.00)
  int added;
};

class CapTermHeld : public CapTerm, public ::testing::WithParamInterface<Held> {};

TEST_P(CapTermHeld, TerminalNotAddedTwice) {
  const Held c = GetParam();
  open();
  add("AAA", "3", "123", 1);
  for (const auto& [mode, number] : c.bets) add("AAA", mode, number, 1);
  painted();
  const int before = w.st.bets();
  run("2");
  ASSERT_EQ(w.st.bets(), before + c.added) << c.name;
  for (int k = before; k < w.st.bets(); ++k) EXPECT_EQ(bets()[static_cast<size_t>(k)], bet("AAA", "2", "23 ", "2.00"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CapTermHeld,
    ::testing::Values(Held{"SecondTripleSameEnding", {{"3", "923"}}, 1},
                      Held{"ThreeTriplesSameEnding", {{"3", "023"}, {"3", "523"}}, 1},
                      Held{"TerminalInTicket", {{"2", "23 "}}, 0},
                      Held{"TerminalRunCoversIt", {{"2", "2* "}}, 0},
                      Held{"RunOfOtherTens", {{"2", "3* "}}, 1},
                      Held{"TerminalOfOtherNumber", {{"2", "32 "}}, 1}),
    [](const ::testing::TestParamInfo<Held>& info) { return std::string(info.param.name); });

TEST_F(CapTerm, TheCutToTheRestWithTheSignsOwnSoldAmount) {
  w.lottery("CCC");
  w.mode("CCC", "3", true);
  w.mode("CCC", "2", true);
  w.limits("CCC", "2", 10);
  w.sold("CCC", "2", 23, "5", 4);
  w.sold("CCC", "2", 23, " ", 9);  // another sign: not counted
  open();
  add("CCC", "3", "123", 1, "5");
  painted();
  w.harness().type("8");
  w.harness().press({key::Enter, key::AltC});
  betmodes::addTripleTerminals(w.s, w.st);
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_EQ(snapRow(0, 13).substr(22, 32), "Solo lo puedes vender por Bs. 6 ");
  EXPECT_EQ(snapRow(0, 14).substr(29, 10), "      23  ");
  EXPECT_TRUE(contains(snapRow(0, 10), "E r r o r"));
  EXPECT_EQ(bets().back(), bet("CCC", "2", "23 ", "6.00", "5"));
  EXPECT_EQ(w.st.limit, 10_bs);
  EXPECT_EQ(w.st.sold, 4_bs);
  // The message waits 2 seconds at most.
  EXPECT_EQ(w.s.t.clock().secondsOfDay(), 9 * 3600 + 2);
}

TEST_F(CapTerm, RestShownAsAWholeNumberButAddedExactly) {
  w.maximum("AAA", "2", 45, " ", 20.75);
  w.sold("AAA", "2", 45, " ", 8);
  open();
  add("AAA", "3", "145", 1);
  painted();
  w.harness().type("15");
  w.harness().press({key::Enter, key::AltC});
  betmodes::addTripleTerminals(w.s, w.st);
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_TRUE(contains(snapRow(0, 13), "Solo lo puedes vender por Bs. 13 ")) << snapRow(0, 13);
  EXPECT_EQ(bets().back(), bet("AAA", "2", "45 ", "12.75"));
  EXPECT_EQ(w.st.amount, 15_bs);
}

// A refusal of the limit check: its message, and the run goes on with the next triple.
struct Refusal {
  const char* name;
  bool layOff;
  double normal;   // CCC terminals' TODO_POR limit (< 0: no row)
  double maximum;  // BS_NUMER of CCC 23 (< 0: none)
  double sold;     // sold of CCC 23 (< 0: no record)
  const char* message;
};

class CapTermRefusal : public CapTerm, public ::testing::WithParamInterface<Refusal> {};

TEST_P(CapTermRefusal, TerminalRefusedAndTheRunGoesOn) {
  const Refusal c = GetParam();
  w.lottery("CCC", c.layOff);
  w.mode("CCC", "3");
  w.mode("CCC", "2");
  if (c.normal >= 0) w.limits("CCC", "2", c.normal);
  if (c.maximum >= 0) w.maximum("CCC", "2", 23, " ", c.maximum);
  if (c.sold >= 0) w.sold("CCC", "2", 23, " ", c.sold);
  open();
  add("CCC", "3", "123", 1);
  add("AAA", "3", "456", 1);
  painted();
  w.harness().type("5");
  w.harness().press({key::Enter, key::AltC});
  betmodes::addTripleTerminals(w.s, w.st);
  ASSERT_EQ(snaps.size(), 1u) << c.name;
  EXPECT_TRUE(contains(snapRow(0, 13), c.message)) << c.name << ": " << snapRow(0, 13);
  EXPECT_EQ(snapRow(0, 14).substr(35, 2), "23") << c.name;
  EXPECT_EQ(bets(), (Bets{bet("CCC", "3", "123", "1.00"), bet("AAA", "3", "456", "1.00"),
                          bet("AAA", "2", "56 ", "5.00")}))
      << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CapTermRefusal,
    ::testing::Values(Refusal{"NoTerminalLimitAtAll", false, -1, -1, -1, kBlocked},
                      Refusal{"NoLimitWhileLayingOff", true, -1, -1, -1, kBlocked},
                      Refusal{"NoLimitSomethingSold", false, -1, -1, 2, kBlocked},
                      Refusal{"NoLimitRecordOfNothingSold", false, -1, -1, 0, kSoldOut},
                      Refusal{"NumberBlocked", false, 100, 0, -1, kBlocked},
                      Refusal{"NumberBlockedWhileLayingOff", true, 100, 0, -1, kBlocked},
                      Refusal{"SoldOut", false, 30, -1, 30, kSoldOut},
                      Refusal{"SoldBeyondTheLimit", false, 30, -1, 35, kSoldOut},
                      Refusal{"MaximumSoldOut", false, 100, 12.5, 12.5, kSoldOut}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(CapTerm, LayOffWithoutLayOffLimitPassesAnyAmount) {
  w.lottery("CCC", true);
  w.mode("CCC", "3");
  w.mode("CCC", "2");
  w.limits("CCC", "2", 5);
  w.sold("CCC", "2", 23, " ", 5);
  open();
  add("CCC", "3", "123", 1);
  painted();
  w.harness().press(key::AltC);
  run("50");
  EXPECT_EQ(bets().back(), bet("CCC", "2", "23 ", "50.00"));
  EXPECT_TRUE(w.st.layOff);
  EXPECT_EQ(snaps.size(), 1u);  // only the Alt-C at the amount field itself
}

TEST_F(CapTerm, AmountZeroIsAcceptedAndAddsTerminalsOfZero) {
  open();
  add("AAA", "3", "123", 1);
  add("BBB", "3", "456", 1);
  painted();
  run("0");
  EXPECT_EQ(bets(), (Bets{bet("AAA", "3", "123", "1.00"), bet("BBB", "3", "456", "1.00"),
                          bet("AAA", "2", "23 ", "0.00"), bet("BBB", "2", "56 ", "0.00")}));
  EXPECT_EQ(w.st.amount, 0_bs);
}

TEST_F(CapTerm, NegativeAmountIsAskedAgain) {
  open();
  add("AAA", "3", "123", 1);
  painted();
  w.st.amount = 0.5_bs;
  w.harness().type("-1");
  w.harness().press({key::Enter, key::AltC, key::Esc});
  betmodes::addTripleTerminals(w.s, w.st);
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0], "B");  // still in the field after Enter
  EXPECT_EQ(w.st.bets(), 1);
  EXPECT_EQ(w.st.amount, 0.5_bs);
}

// Every end of the amount field but Esc starts the run with what was typed.
class CapTermEndKey : public CapTerm, public ::testing::WithParamInterface<int> {};

TEST_P(CapTermEndKey, StartsTheRunWithTheAmountTyped) {
  open();
  sales::bindSalesKeys(w.s);  // F1 to F8, Ctrl-F1 and Ctrl-F2 end the form as the sales screen binds them
  add("AAA", "3", "123", 1);
  painted();
  w.harness().type("4");
  w.harness().press(GetParam());
  betmodes::addTripleTerminals(w.s, w.st);
  EXPECT_EQ(bets().back(), bet("AAA", "2", "23 ", "4.00"));
  EXPECT_EQ(w.st.amount, 4_bs);

  // A negative amount: a hot key ends the form without taking it, so the run goes on with the
  // amount as it was; Enter, Up and Down are refused and the field is asked again (then Esc).
  const bool hot = GetParam() == key::F2 || GetParam() == key::CtrlF1;
  w.harness().type("-3");
  w.harness().press(GetParam());
  if (!hot) w.harness().press(key::Esc);
  add("BBB", "3", "456", 1);
  betmodes::addTripleTerminals(w.s, w.st);
  EXPECT_EQ(w.st.bets(), hot ? 4 : 3);
  if (hot) {
    EXPECT_EQ(bets().back(), bet("BBB", "2", "56 ", "4.00"));
  }
  EXPECT_EQ(w.st.amount, 4_bs);
  sales::releaseSalesKeys(w.s);
}

INSTANTIATE_TEST_SUITE_P(Keys, CapTermEndKey, ::testing::Values(key::Enter, key::Up, key::Down, key::F2, key::CtrlF1));

TEST_F(CapTerm, TerminalsAreNeverMadeFromAddedTerminals) {
  open();
  for (int k = 0; k < 5; ++k) add("AAA", "3", "1" + std::to_string(k) + std::to_string(k), 1);
  painted();
  run("1");
  ASSERT_EQ(w.st.bets(), 10);
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(bets()[5 + k], bet("AAA", "2", std::to_string(k) + std::to_string(k) + " ", "1.00"));
  EXPECT_EQ(w.st.lottery, "AAA");
}

TEST_F(CapTerm, EntryPositionOnTheNextPage) {
  open();
  for (int k = 0; k < 59; ++k) add("BBB", "2", "00 ", 1);
  add("AAA", "3", "198", 1);
  painted();
  run("1");
  EXPECT_EQ(w.st.bets(), 61);
  EXPECT_EQ(w.st.position, 62);
  EXPECT_EQ(w.st.pageTop, 61);
  EXPECT_EQ(w.at(5, 2, 14), "AAA 98    1.00");
  EXPECT_EQ(w.st.lottery, "AAA");
}

// Runs among the triples.
TEST_F(CapTerm, RunTriplesGiveTerminalRunsOrPlainTerminals) {
  open();
  add("AAA", "3", "12*", 1);
  add("AAA", "3", "*45", 1);
  add("BBB", "3", "1*3", 1, "3");
  add("AAA", "3", "72*", 1);  // the same run "2* " again
  painted();
  run("2");
  EXPECT_EQ(bets(), (Bets{bet("AAA", "3", "12*", "1.00"), bet("AAA", "3", "*45", "1.00"),
                          bet("BBB", "3", "1*3", "1.00", "3"), bet("AAA", "3", "72*", "1.00"),
                          bet("AAA", "2", "2* ", "2.00"), bet("AAA", "2", "45 ", "2.00"),
                          bet("BBB", "2", "*3 ", "2.00")}));
  EXPECT_EQ(w.st.amount, 2_bs);
  EXPECT_EQ(w.at(9, 2, 14), "AAA 2*    2.00");
}

// Two triples whose terminals meet a rule of their lottery: the terminals that pass join the
// ticket, and one window (snapped) says why the other was left out.
struct RuleWindow {
  const char* name;
  void (*lotteries)(SalesScreen& w);
  std::vector<std::array<std::string, 4>> triples;  // lottery, number, amount, sign
  const char* amount;                               // typed in the window
  Bets after;                                       // the ticket then
  const char* message;                              // in the window's row 13
  const char* number;                               // its row 14 from column 35 ("" when not shown)
};

const RuleWindow kWindows[] = {
    // Where the lottery's terminals carry signs, a terminal takes its triple's sign; a triple
    // without one gives no terminal, and the seller is told why.
    {"WhereTerminalsCarrySignsATripleWithoutOneGivesNone",
     [](SalesScreen& w) {
       w.lottery("ZOD");
       w.mode("ZOD", "3", true);
       w.mode("ZOD", "2", true);
       w.limits("ZOD", "2", 100);
     },
     {{"ZOD", "123", "1", "4"}, {"ZOD", "456", "1", " "}},
     "1",
     {bet("ZOD", "3", "123", "1.00", "4"), bet("ZOD", "3", "456", "1.00"), bet("ZOD", "2", "23 ", "1.00", "4")},
     "ZOD se juega con signo",
     "56 "},
    // A terminal run is checked on its ten numbers: AAA's run is left out; all ten of CCC's allow
    // 5.00, so the run joins with 5.00.
    {"TerminalRunCheckedOnItsTenNumbers",
     [](SalesScreen& w) {
       w.lottery("CCC");
       w.mode("CCC", "3");
       w.mode("CCC", "2");
       w.limits("CCC", "2", 5);
       w.maximum("AAA", "2", 25, " ", 1);  // one number of AAA's run allows less than the others
     },
     {{"AAA", "12*", "1", " "}, {"CCC", "34*", "1", " "}},
     "8",
     {bet("AAA", "3", "12*", "1.00"), bet("CCC", "3", "34*", "1.00"), bet("CCC", "2", "4* ", "5.00")},
     "DEL 40  AL 49  queda por 5.00",
     ""},
};

class CapTermWindow : public CapTerm, public ::testing::WithParamInterface<RuleWindow> {};

TEST_P(CapTermWindow, TheTerminalsThatPassJoinAndTheOtherIsSaid) {
  const RuleWindow& c = GetParam();
  c.lotteries(w);
  open();
  for (const auto& [lottery, number, amount, sign] : c.triples) add(lottery, "3", number, std::stod(amount), sign);
  painted();
  w.harness().type(c.amount);
  w.harness().press({key::Enter, key::AltC});
  betmodes::addTripleTerminals(w.s, w.st);
  EXPECT_EQ(bets(), c.after);
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_TRUE(contains(snapRow(0, 13), c.message)) << snapRow(0, 13);
  if (*c.number) EXPECT_EQ(snapRow(0, 14).substr(35, 3), c.number);
  EXPECT_EQ(w.st.amount, rt::Money::nearest(std::stod(c.amount)));
}

INSTANTIATE_TEST_SUITE_P(Cases, CapTermWindow, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<RuleWindow>& info) { return std::string(info.param.name); });

// Through the sales screen: F3 from the number field, then the ticket stored.
class CapTermStored : public ::testing::TestWithParam<int> {};

TEST_P(CapTermStored, TerminalsReachTheTicketLinesAndSoldAmounts) {
  SalesScreen w;
  w.lottery("AAA");
  w.mode("AAA", "3");
  w.mode("AAA", "2");
  w.limits("AAA", "3", 100);
  w.limits("AAA", "2", 100);
  w.sold("AAA", "2", 56, " ", 99);
  w.st.modes.tripleTerminals = betmodes::addTripleTerminals;
  auto& h = w.harness();
  h.type("123");
  h.press(key::Enter);
  h.type("2");
  h.press(key::Enter);
  h.type("456");
  h.press(key::Enter);
  h.type("1");
  h.press(key::Enter);
  h.press(key::F3);  // at the number field of the next entry
  h.type("3");
  h.press(key::Enter);
  h.type(" ");  // ends the wait of the cut message of terminal 56
  h.press(GetParam());
  const bool f2 = GetParam() == key::F2;
  if (!f2) h.press(key::Enter);  // the key "grabado sin imprimir" waits for
  EXPECT_EQ(w.runUntilKeysRunOut(), f2);
  w.s.t.areas().closeAll();

  rt::WorkArea lines(w.s.t.names());
  ASSERT_TRUE(lines.open("DETASERI", rt::OpenMode::Shared));
  std::map<std::string, int64_t> stored;
  for (lines.goTop(); !lines.eof(); lines.skip())
    stored[lines.field("LOTERIA").asText() + lines.field("TIPO").asText() + lines.field("NUMERO").asText()] =
        rt::toCents(lines.field("BOLIVARES").asNumber());
  const std::map<std::string, int64_t> expected{
      {"AAA3123", 200}, {"AAA3456", 100}, {"AAA223 ", 300}, {"AAA256 ", 100}};
  EXPECT_EQ(stored, expected);

  rt::WorkArea sold(w.s.t.names());
  ASSERT_TRUE(sold.open("NUM_JUGA", rt::OpenMode::Shared));
  std::map<int, int64_t> terminals;
  for (sold.goTop(); !sold.eof(); sold.skip())
    if (sold.field("TIPO").asText() == "2")
      terminals[static_cast<int>(sold.field("NUMERO").asNumber())] = rt::toCents(sold.field("BOLIVARES").asNumber());
  EXPECT_EQ(terminals, (std::map<int, int64_t>{{23, 300}, {56, 9900 + 100}}));
}

INSTANTIATE_TEST_SUITE_P(Keys, CapTermStored, ::testing::Values(key::F2, key::F8),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == key::F2 ? "F2" : "F8");
                         });

}  // namespace
