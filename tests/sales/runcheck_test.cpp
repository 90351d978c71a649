// The run limit check: ten numbers under one common amount, cuts to a common rest, the refusals
// that split a run, the lay-off limits, terminal runs, and the sign the sold amounts are read under.
#include "sales/runcheck.h"

#include <gtest/gtest.h>

#include "limitfixture.h"
#include "sales/betlist.h"
#include "shell/bettexts.h"

namespace {

using salestest::Window;
using namespace rt::literals;

// The star takes the digit given and the text is read as a number, so "1* " with 3 reads 13 and
// "*1 " with 0 reads "01", that is 1.
TEST(RunCheck, RunNumbers) {
  EXPECT_EQ(shell::runNumber("12*", 5), 125);
  EXPECT_EQ(shell::runNumber("1*3", 0), 103);
  EXPECT_EQ(shell::runNumber("*23", 9), 923);
  EXPECT_EQ(shell::runNumber("1* ", 3), 13);
  EXPECT_EQ(shell::runNumber("*1 ", 0), 1);
}

// An amount comes back only for exactly ten equal amounts; nine, one that differs, or none give no
// amount.
TEST(RunCheck, CommonAmount) {
  EXPECT_EQ(sales::commonAmount(std::vector<rt::Money>(10, 5.00_bs)), 5.00_bs);
  EXPECT_EQ(sales::commonAmount(std::vector<rt::Money>(9, 5.00_bs)), std::nullopt);
  std::vector<rt::Money> mixed(10, 5.00_bs);
  mixed[5] = 2.00_bs;
  EXPECT_EQ(sales::commonAmount(mixed), std::nullopt);
  EXPECT_EQ(sales::commonAmount({}), std::nullopt);
}

// AAA sells triples and pairs, each number up to 100.00.
class Runs : public ::testing::Test {
 protected:
  Runs() {
    w.lottery("AAA");
    w.limits("AAA", "3", 100);
    w.limits("AAA", "2", 100);
  }
  // passesRunCheck on the sales screen's state; returns the verdict, `b` the amount it leaves.
  bool run(const std::string& lottery, const std::string& mode, const std::string& text, double amount,
           const std::string& sign = " ") {
    // Each call opens the sales tables afresh and closes every area after it, so sales recorded
    // between calls are read.
    w.openSales();
    st.amount = rt::Money::nearest(amount);
    const bool ok = sales::passesRunCheck(w.s, st, lottery, mode, text, st.amount, sign);
    b = st.amount.number();
    w.s.t.areas().closeAll();
    return ok;
  }
  // The amount each number of the run may take, with no verdict; a number that cannot sell at all
  // has no entry.
  std::vector<rt::Money> amounts(const std::string& lottery, const std::string& mode, const std::string& text,
                               double amount, const std::string& sign = " ") {
    w.openSales();
    sales::LimitCheck c(w.s.t.areas(), w.today());
    auto r = sales::runAmounts(c, lottery, mode, text, rt::Money::nearest(amount), sign);
    w.s.t.areas().closeAll();
    return r.amounts;
  }
  Window w;
  sales::SalesState st;
  double b = 0;
};

TEST_F(Runs, EveryNumberTakesTheAmount) {
  EXPECT_TRUE(run("AAA", "3", "12*", 5));
  EXPECT_EQ(b, 5);
  // the marks on the status row, columns 24, 26 … 42
  const std::string row = w.harness().rowText(st.bottomRow - 6);
  // Columns 24 to 42 in steps of two make ten marks, one for each number of the run.
  for (int c = 24; c <= 42; c += 2) EXPECT_EQ(row[static_cast<size_t>(c)], '\xfe') << c;
}

TEST_F(Runs, EveryNumberCutToTheSameRest) {
  // Each of 120 to 129 has 2.00 of its 100.00 left, so the 5.00 asked is cut to a common 2.00 and
  // passes.
  for (int n = 120; n <= 129; ++n) w.sold("AAA", "3", n, " ", 98);
  EXPECT_TRUE(run("AAA", "3", "12*", 5));
  EXPECT_EQ(b, 2);
}

TEST_F(Runs, OneNumberCutIsNoCommonAmount) {
  // Only 125 is left with 2.00, so the ten amounts differ: refused, and the amount asked stays
  // 5.00.
  w.sold("AAA", "3", 125, " ", 98);
  EXPECT_FALSE(run("AAA", "3", "12*", 5));
  EXPECT_EQ(b, 5);
  std::vector<rt::Money> want(10, 5.00_bs);
  want[5] = 2.00_bs;
  EXPECT_EQ(amounts("AAA", "3", "12*", 5), want);
}

TEST_F(Runs, OneNumberSoldOutOrBlocked) {
  // Sold out at 100.00, 121 drops from the run and nine remain; a maximum of 0 on 133 does the
  // same.
  w.sold("AAA", "3", 121, " ", 100);
  EXPECT_EQ(amounts("AAA", "3", "12*", 5).size(), 9u);
  EXPECT_FALSE(run("AAA", "3", "12*", 5));
  w.maximum("AAA", "3", 133, " ", 0);
  EXPECT_EQ(amounts("AAA", "3", "13*", 5).size(), 9u);
  EXPECT_FALSE(run("AAA", "3", "13*", 5));
}

TEST_F(Runs, AZeroAmountFails) { EXPECT_FALSE(run("AAA", "3", "12*", 0)); }

TEST_F(Runs, LayOffLimits) {
  w.lottery("LAY", true);
  w.limits("LAY", "3", 10, 0);
  for (int n = 120; n <= 129; ++n) w.sold("LAY", "3", n, " ", 50);
  EXPECT_TRUE(run("LAY", "3", "12*", 500));  // tests skipped: the amount asked
  EXPECT_EQ(b, 500);
  w.lottery("LA3", true);
  w.limits("LA3", "3", 10, 300);
  for (int n = 120; n <= 129; ++n) w.sold("LA3", "3", n, " ", 250);
  EXPECT_TRUE(run("LA3", "3", "12*", 100));  // each against 300.00
  // 300.00 less the 250.00 sold leaves 50.00 on each of the ten, so 100.00 is cut to 50.00.
  EXPECT_EQ(b, 50);
}

TEST_F(Runs, ATerminalRunKeysItsTenNumbers) {
  w.sold("AAA", "2", 15, " ", 99);
  std::vector<rt::Money> want(10, 5.00_bs);
  want[5] = 1.00_bs;
  // "1* " covers 10 to 19, so 15 is sixth, at index 5, and its 99.00 sold leaves 1.00.
  EXPECT_EQ(amounts("AAA", "2", "1* ", 5), want);
}

TEST_F(Runs, SoldAmountsAreReadUnderTheSignGiven) {
  for (int n = 120; n <= 129; ++n) w.sold("AAA", "3", n, "3", 98);
  st.chosenSign = "1";  // an earlier entry's sign plays no part
  // Under sign "3" the 98.00 sold counts and 2.00 is left; under " " none is found, so 5.00
  // stands.
  EXPECT_TRUE(run("AAA", "3", "12*", 5, "3"));
  EXPECT_EQ(b, 2);
  EXPECT_TRUE(run("AAA", "3", "12*", 5, " "));
  EXPECT_EQ(b, 5);
}

}  // namespace
