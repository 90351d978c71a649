// The sale-limit check over the limit tables and the sold amounts: every copy of the rule, its
// three tests in order, the lay-off limit, and amounts stored at another terminal.
#include "sales/limitcheck.h"
#include "recheck.h"

#include <gtest/gtest.h>

#include <optional>

#include "limitfixture.h"
#include "shell/bettexts.h"

using namespace rt::literals;

namespace {

using sales::LimitBet;
using sales::LimitCheck;
using sales::LimitStep;
using sales::LimitVerdict;
using salestest::Window;

TEST(LimitCheck, NumberValueReadsLeadingDigits) {
  struct Case { const char* text; int value; };
  for (const Case& c : {Case{"12*", 12}, Case{" 45", 45}, Case{"45 ", 45}, Case{"V12", 0}, Case{"*12", 0},
                        Case{"007", 7}, Case{"   ", 0}, Case{"", 0}})
    EXPECT_EQ(shell::numberValue(c.text), c.value) << c.text;
}

TEST(LimitCheck, JudgeAppliesTheTestsInOrder) {
  struct Case {
    LimitStep rule;
    bool des;
    int64_t limit, sold;
    bool found;
    int64_t amount;
    LimitVerdict verdict;
    int64_t take;
  };
  const Case cases[] = {
      // sold equal to the limit: sold out (the final rule needs no record)
      {LimitStep::Recheck, false, 0, 0, false, 500, LimitVerdict::SoldOut, 0},
      {LimitStep::Recheck, false, 10000, 10000, true, 500, LimitVerdict::SoldOut, 0},
      {LimitStep::SeriesNumber, false, 0, 0, false, 500, LimitVerdict::Blocked, 0},
      {LimitStep::BetMode, false, 0, 0, false, 500, LimitVerdict::Blocked, 0},
      {LimitStep::SeriesNumber, false, 10000, 10000, true, 500, LimitVerdict::SoldOut, 0},
      // limit 0 under the lay-off flag: blocked
      {LimitStep::Recheck, true, 0, 0, false, 500, LimitVerdict::Blocked, 0},
      // a negative limit: the series refuse it as blocked, the final check as sold out
      {LimitStep::SeriesNumber, false, -100, 0, false, 500, LimitVerdict::Blocked, 0},
      {LimitStep::Recheck, false, -100, 0, false, 500, LimitVerdict::SoldOut, 0},
      // under the lay-off flag, a run's number takes a negative limit's amount; a series' is blocked
      {LimitStep::Run, true, -100, 0, false, 500, LimitVerdict::Pass, 500},
      {LimitStep::RunOnSignOfAll, true, -100, 0, false, 500, LimitVerdict::Pass, 500},
      {LimitStep::SeriesNumber, true, -100, 0, false, 500, LimitVerdict::Blocked, 0},
      {LimitStep::SignOfAll, true, -100, 0, false, 500, LimitVerdict::Blocked, 0},
      // over the limit: cut to the rest; a rest not above 0 is sold out
      {LimitStep::Recheck, false, 10000, 4000, true, 7000, LimitVerdict::Cut, 6000},
      {LimitStep::Recheck, false, 10000, 4000, true, 6000, LimitVerdict::Pass, 6000},
      {LimitStep::Recheck, false, 8000, 10000, true, 500, LimitVerdict::SoldOut, 0},
      {LimitStep::Recheck, false, 30, 20, true, 10, LimitVerdict::Pass, 10},
      // the lay-off flag skips tests 1 and 3
      {LimitStep::Recheck, true, 1000, 5000, true, 50000, LimitVerdict::Pass, 50000},
  };
  for (const Case& c : cases) {
    sales::LimitFacts f{c.des, rt::Money::ofCents(c.limit), rt::Money::ofCents(c.sold), c.found};
    const auto o = LimitCheck::judge(sales::limitRule(c.rule), f, rt::Money::ofCents(c.amount));
    EXPECT_EQ(o.verdict, c.verdict) << c.limit << " " << c.sold << " " << c.amount;
    EXPECT_EQ(o.amount.cents(), c.take) << c.limit << " " << c.sold << " " << c.amount;
  }
}

class LimitTables : public ::testing::Test {
 protected:
  Window w;
  LimitBet bet(const std::string& lot, int number, const std::string& sign, double amount,
               const std::string& mode = "3") {
    return LimitBet{lot, mode, number, sign, rt::Money::ofCents(rt::toCents(amount))};
  }
  sales::LimitOutcome check(LimitStep step, const LimitBet& b) {
    w.openSales();
    LimitCheck c(w.s.t.areas(), w.today());
    auto o = c.check(sales::limitRule(step), b);
    w.s.t.areas().closeAll();
    return o;
  }
};

TEST_F(LimitTables, NoRecordsAtAll) {
  w.lottery("AAA");
  w.lottery("LAY", true);
  EXPECT_EQ(check(LimitStep::Recheck, bet("AAA", 123, " ", 5)).verdict, LimitVerdict::SoldOut);
  EXPECT_EQ(check(LimitStep::Recheck, bet("LAY", 123, " ", 5)).verdict, LimitVerdict::Blocked);
}

TEST_F(LimitTables, NormalLimitAndTheRest) {
  w.lottery("AAA");
  w.limits("AAA", "3", 100);
  w.sold("AAA", "3", 123, " ", 40);
  auto o = check(LimitStep::Recheck, bet("AAA", 123, " ", 70));
  EXPECT_EQ(o.verdict, LimitVerdict::Cut);
  EXPECT_EQ(o.amount.cents(), 6000);
  EXPECT_EQ(o.facts.limit.cents(), 10000);
  EXPECT_EQ(o.facts.sold.cents(), 4000);
  EXPECT_EQ(check(LimitStep::Recheck, bet("AAA", 123, " ", 60)).verdict, LimitVerdict::Pass);
  // other numbers have nothing sold; a terminal number of the same value is another mode
  EXPECT_EQ(check(LimitStep::Recheck, bet("AAA", 124, " ", 100)).verdict, LimitVerdict::Pass);
}

TEST_F(LimitTables, LayOffLimit) {
  w.lottery("LAY", true);
  w.limits("LAY", "3", 20, 0);
  EXPECT_EQ(check(LimitStep::Recheck, bet("LAY", 5, " ", 900)).verdict, LimitVerdict::Pass);
}

TEST_F(LimitTables, LayOffLimitAboveZeroApplies) {
  w.lottery("LAY", true);
  w.limits("LAY", "3", 20, 50);
  w.sold("LAY", "3", 5, " ", 10);
  auto o = check(LimitStep::Recheck, bet("LAY", 5, " ", 60));
  EXPECT_EQ(o.verdict, LimitVerdict::Cut);
  EXPECT_EQ(o.amount.cents(), 4000);
  EXPECT_FALSE(o.facts.des);
}

// Whatever the limits and the lay-off flag, no bet is taken whose prize a prize record could not
// hold: 2,000,000.00 on a triple paying 600 for 1.00 would win 1,200,000,000.00; it is cut to the
// most that wins at most 999,999,999.99. A mode that pays nothing bounds nothing.
TEST_F(LimitTables, NoBetIsTakenWhosePrizeCouldNotBePaid) {
  w.lottery("LAY", true);
  w.limits("LAY", "3", 20, 0);
  w.limits("LAY", "2", 20, 0);
  w.add("TIPOLOTE", {"TIPOLOTE"},
        {{"LOTERIA", salestest::txt("LAY")}, {"TIPO", salestest::txt("3")}, {"NO_DIGITOS", salestest::num(3, 0)},
         {"NO_LUGARES", salestest::num(1, 0)},
         {"POR_CADA1", salestest::num(1)}, {"PAGAN_BS1", salestest::num(600)}});
  for (LimitStep step : {LimitStep::Recheck, LimitStep::BetMode, LimitStep::SeriesNumber}) {
    const auto o = check(step, bet("LAY", 888, " ", 2000000.00));
    EXPECT_EQ(o.verdict, LimitVerdict::Cut);
    EXPECT_EQ(o.amount.cents(), 166666666);
  }
  EXPECT_EQ(check(LimitStep::Recheck, bet("LAY", 888, " ", 1666666.66)).verdict, LimitVerdict::Pass);
  EXPECT_EQ(check(LimitStep::Recheck, bet("LAY", 88, " ", 2000000.00, "2")).verdict, LimitVerdict::Pass);
}

TEST_F(LimitTables, PerNumberMaximumUnderTheLayOffFlag) {
  w.lottery("LAY", true);
  w.limits("LAY", "3", 100, 300);
  w.maximum("LAY", "3", 7, " ", 20);
  w.maximum("LAY", "3", 8, " ", 0);
  // the final check keeps the flag: a per-number maximum does not cut
  EXPECT_EQ(check(LimitStep::Recheck, bet("LAY", 7, " ", 500)).verdict, LimitVerdict::Pass);
  EXPECT_EQ(check(LimitStep::Recheck, bet("LAY", 8, " ", 5)).verdict, LimitVerdict::Blocked);
  // a series clears it: the maximum cuts
  auto o = check(LimitStep::SeriesNumber, bet("LAY", 7, " ", 500));
  EXPECT_EQ(o.verdict, LimitVerdict::Cut);
  EXPECT_EQ(o.amount.cents(), 2000);
}

TEST_F(LimitTables, BlankSignMaximumCountsForEverySign) {
  w.lottery("ZOD");
  w.maximum("ZOD", "3", 123, " ", 10);
  w.maximum("ZOD", "3", 123, "3", 50);
  auto o = check(LimitStep::Recheck, bet("ZOD", 123, "3", 20));
  EXPECT_EQ(o.verdict, LimitVerdict::Cut);
  EXPECT_EQ(o.amount.cents(), 1000);
  // all signs seek the sign's own record
  EXPECT_EQ(check(LimitStep::SignOfAll, bet("ZOD", 123, "3", 20)).verdict, LimitVerdict::Pass);
}

TEST_F(LimitTables, SoldAmountsAreKeptPerSign) {
  w.lottery("ZOD");
  w.limits("ZOD", "3", 40);
  w.sold("ZOD", "3", 55, "1", 30);
  EXPECT_EQ(check(LimitStep::Recheck, bet("ZOD", 55, "2", 40)).verdict, LimitVerdict::Pass);
  auto o = check(LimitStep::Recheck, bet("ZOD", 55, "1", 40));
  EXPECT_EQ(o.verdict, LimitVerdict::Cut);
  EXPECT_EQ(o.amount.cents(), 1000);
}

TEST_F(LimitTables, AllSignsWithoutOwnRecordIsBlocked) {
  w.lottery("ZOD");
  w.limits("ZOD", "3", 100);
  w.maximum("ZOD", "3", 123, "2", 25);
  w.sold("ZOD", "3", 123, "2", 20);
  EXPECT_EQ(check(LimitStep::SignOfAll, bet("ZOD", 123, "1", 10)).verdict, LimitVerdict::Blocked);
  auto o = check(LimitStep::SignOfAll, bet("ZOD", 123, "2", 10));
  EXPECT_EQ(o.verdict, LimitVerdict::Cut);
  EXPECT_EQ(o.amount.cents(), 500);
}

TEST_F(LimitTables, TerminalsKeyTheirNumberZeroPadded) {
  w.lottery("AAA");
  w.limits("AAA", "2", 10);
  w.sold("AAA", "2", 7, " ", 10);
  EXPECT_EQ(check(LimitStep::Recheck, bet("AAA", 7, " ", 1, "2")).verdict, LimitVerdict::SoldOut);
  EXPECT_EQ(check(LimitStep::Recheck, bet("AAA", 7, " ", 1, "3")).verdict, LimitVerdict::SoldOut);  // no limit
  EXPECT_EQ(check(LimitStep::Recheck, bet("AAA", 8, " ", 1, "2")).verdict, LimitVerdict::Pass);
}

TEST_F(LimitTables, EntryLimitTakesOnlyItsOwnSource) {
  w.lottery("AAA");
  w.limits("AAA", "3", 100);
  w.maximum("AAA", "3", 12, " ", 5);
  w.maximum("AAA", "3", 12, "3", 30);
  w.openSales();
  LimitCheck c(w.s.t.areas(), w.today());
  EXPECT_EQ(c.entryLimit(bet("AAA", 12, " ", 1)).cents(), 10000);  // TODO_POR, not the blank-sign maximum
  EXPECT_EQ(c.entryLimit(bet("AAA", 12, "3", 1)).cents(), 3000);
  EXPECT_EQ(c.entryLimit(bet("AAA", 12, "4", 1)).cents(), 0);
  EXPECT_EQ(c.entryLimit(bet("BBB", 12, " ", 1)).cents(), 0);
}

TEST_F(LimitTables, AmountSoldAtAnotherTerminalCounts) {
  w.lottery("AAA");
  w.limits("AAA", "3", 100);
  w.sold("AAA", "3", 321, " ", 40);
  w.openSales();
  LimitCheck c(w.s.t.areas(), w.today());
  EXPECT_EQ(c.check(sales::limitRule(LimitStep::Recheck), bet("AAA", 321, " ", 40)).verdict, LimitVerdict::Pass);
  // the second window stores 30.00 more of the same number
  auto other = Window::sharing(w);
  other->sold("AAA", "3", 321, " ", 30);
  auto o = c.check(sales::limitRule(LimitStep::Recheck), bet("AAA", 321, " ", 40));
  EXPECT_EQ(o.facts.sold.cents(), 7000);
  EXPECT_EQ(o.verdict, LimitVerdict::Cut);
  EXPECT_EQ(o.amount.cents(), 3000);
}

// What the ticket already holds on a number: its bets of the same lottery, mode and sign (each code
// as it is padded or cut: "AA" is "AA ", a blank sign is " ") that cover it, before `upTo`.
TEST(LimitCheck, TicketHoldsTheBetsOfTheSameCodesThatCoverTheNumber) {
  const auto m = [](int cents) { return rt::Money::ofCents(cents); };
  const std::vector<shell::Bet> ticket{{"AA", "3", "123", m(100), ""},    {"AA ", "3", "123", m(200), " "},
                                       {"AAB", "3", "123", m(400), " "},  {"AA", "2", "123", m(800), " "},
                                       {"AA", "3", "123", m(1600), "1"},  {"AAXY", "3", "123", m(3200), " "},
                                       {"AA", "3", "12*", m(6400), " "},  {"AA", "3", "124", m(12800), " "}};
  struct Case {
    const char* what;
    LimitBet bet;
    size_t upTo;
    long skip;
    int cents;
  };
  for (const Case& c : {Case{"blank sign, every bet", {"AA ", "3", 123, " ", m(1)}, ticket.size(), -1, 100 + 200 + 6400},
                        Case{"sign 1", {"AA", "3", 123, "1", m(1)}, ticket.size(), -1, 1600},
                        Case{"a code cut to three", {"AAX", "3", 123, " ", m(1)}, ticket.size(), -1, 3200},
                        Case{"mode 2", {"AA", "2", 123, "", m(1)}, ticket.size(), -1, 800},
                        Case{"before the second bet", {"AA", "3", 123, " ", m(1)}, 1, -1, 100},
                        Case{"the first bet left out", {"AA", "3", 123, " ", m(1)}, ticket.size(), 0, 200 + 6400},
                        Case{"a number only the run covers", {"AA", "3", 125, " ", m(1)}, ticket.size(), -1, 6400}})
    EXPECT_EQ(sales::ticketHolds(ticket, c.upTo, c.bet, c.skip), m(c.cents)) << c.what;
}

TEST(LimitMessage, TextsAndColumns) {
  int col = 0;
  sales::LimitOutcome o;
  o.verdict = LimitVerdict::SoldOut;
  EXPECT_EQ(sales::limitMessage(o, &col), "Monto m\xa0ximo vendido");
  EXPECT_EQ(col, 29);
  o.verdict = LimitVerdict::Blocked;
  EXPECT_EQ(sales::limitMessage(o, &col), "El n\xa3mero esta bloqueado");
  EXPECT_EQ(col, 28);
  o.verdict = LimitVerdict::Cut;
  o.amount = rt::Money::ofCents(1250);
  EXPECT_EQ(sales::limitMessage(o, &col), "Solo lo puedes vender por Bs. 12.50");
  EXPECT_EQ(col, 22);
}

}  // namespace

namespace {

class ReCheck : public ::testing::Test {
 protected:
  ReCheck() {
    w.lottery("AAA");
    w.limits("AAA", "3", 100);
    w.limits("AAA", "2", 100);
    rt::Keyboard& kb = w.s.t.keyboard();
    kb.setAbortEnabled(true);
    kb.setAbortHandler([this] { snaps.push_back(w.harness().dump()); });
  }
  void add(const std::string& num, const std::string& mode, double amount, const std::string& sign = " ") {
    st.ticket.push_back({"AAA", mode, num, rt::Money::nearest(amount), sign});
  }
  std::vector<double> amounts() const {
    std::vector<double> out;
    for (const shell::Bet& b : st.ticket) out.push_back(b.amount.number());
    return out;
  }
  bool recheck() {
    w.openSales();
    const bool ok = salestest::recheckShown(w.s, st);
    w.s.t.areas().closeAll();
    return ok;
  }
  Window w;
  sales::SalesState st;
  std::vector<std::string> snaps;
};

TEST_F(ReCheck, EveryBetPasses) {
  add("123", "3", 5);
  add("12*", "3", 5);
  add("45 ", "2", 5);
  EXPECT_TRUE(recheck());
  EXPECT_EQ(amounts(), (std::vector<double>{5, 5, 5}));
}

TEST_F(ReCheck, ARunCutOnOneNumberCarriesTheRestToTheOthers) {
  w.sold("AAA", "3", 125, " ", 97);
  w.sold("AAA", "3", 127, " ", 99);
  add("12*", "3", 5);
  w.harness().press({rt::key::AltC, rt::key::Enter});  // the window of 125, until a key
  w.harness().press({rt::key::AltC, rt::key::Enter});  // the window of 127
  EXPECT_FALSE(recheck());
  EXPECT_EQ(st.ticket[0].amount, 1_bs);
  ASSERT_EQ(snaps.size(), 2u);
  EXPECT_NE(snaps[0].find("Solo lo puedes vender por Bs. 3.00"), std::string::npos);
  EXPECT_NE(snaps[0].find("   N\xa3mero :125"), std::string::npos);
  EXPECT_NE(snaps[1].find("Solo lo puedes vender por Bs. 1.00"), std::string::npos);
  EXPECT_NE(snaps[1].find("   N\xa3mero :127"), std::string::npos);
}

// A run with a refused number stays on the ticket as its other nine numbers, each with the run's
// amount: the next F2 checks and stores them.
TEST_F(ReCheck, ARunWithARefusedNumberStaysAsItsOtherNumbers) {
  w.sold("AAA", "3", 125, " ", 100);
  add("12*", "3", 5);
  w.harness().press({rt::key::AltC, rt::key::Enter});
  EXPECT_FALSE(recheck());
  std::vector<std::string> numbers;
  for (const shell::Bet& b : st.ticket) numbers.push_back(b.number);
  EXPECT_EQ(numbers, (std::vector<std::string>{"120", "121", "122", "123", "124", "126", "127", "128", "129"}));
  EXPECT_EQ(amounts(), std::vector<double>(9, 5));
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_NE(snaps[0].find("   N\xa3mero :125"), std::string::npos);
}

// A refused bet leaves the ticket, so that the next F2 stores the rest; each window stays until a
// key and the last row says what became of the bet.
TEST_F(ReCheck, RefusedBetsLeaveTheTicketAndEveryBetIsChecked) {
  w.sold("AAA", "3", 123, " ", 100);  // sold out
  w.sold("AAA", "2", 7, " ", 120);    // sold beyond its limit
  add("123", "3", 5);
  add("07 ", "2", 5);
  add("555", "3", 5);
  w.harness().keys().pushPause(60);  // no window leaves by itself
  w.harness().press({rt::key::AltC, rt::key::Enter});
  w.harness().press({rt::key::AltC, rt::key::Enter});
  EXPECT_FALSE(recheck());
  ASSERT_EQ(st.ticket.size(), 1u);
  EXPECT_EQ(st.ticket[0].number, "555");
  EXPECT_EQ(amounts(), (std::vector<double>{5}));
  EXPECT_NE(snaps[0].find("Se quit\xa2 del ticket; F2 graba lo que queda  [Enter] Sigue"), std::string::npos);
  ASSERT_EQ(snaps.size(), 2u);
  EXPECT_NE(snaps[0].find("Monto m\xa0ximo vendido"), std::string::npos);
  EXPECT_NE(snaps[1].find("Monto m\xa0ximo vendido"), std::string::npos);
  EXPECT_NE(snaps[1].find("   N\xa3mero :07"), std::string::npos);
}

}  // namespace
