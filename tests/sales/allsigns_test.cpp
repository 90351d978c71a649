// A run sold on all signs through the sales screen: one run bet per sign that the run check lets
// stay one bet, with its common amount; a sign it refuses sells the run's ten numbers one by one;
// then stored with F2 or F8, the sold amounts going to the run's own ten numbers under each sign.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "entryfixture.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/value/number.h"
#include "sales/multibets.h"

using namespace rt::literals;

namespace salestest {
namespace {

using rt::key::End;
using rt::key::Enter;
using rt::key::Esc;

// Row `r` of a screen dump (rows joined with "\n").
std::string rowOf(const std::string& dump, int r) {
  size_t start = 0;
  for (int k = 0; k < r && start != std::string::npos; ++k) {
    start = dump.find('\n', start);
    if (start != std::string::npos) ++start;
  }
  if (start == std::string::npos) return {};
  return dump.substr(start, dump.find('\n', start) - start);
}

const char* const kSigns[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C"};

// Lottery ZOD with signs; the run 45* on 450 … 459. Per-sign maxima of 50.00 on every number of
// the run for every sign but "B" (none: blocked); 48.00 sold of every number under sign "2" (the
// run stays one bet for 2.00) and of 453 alone under sign "3" (uneven: the run check refuses that
// sign, whose ten numbers are then sold one by one, 453 for the rest of 2.00).
class RunOnAllSigns : public ::testing::Test {
 protected:
  RunOnAllSigns() {
    f.w.lottery("ZOD");
    f.w.mode("ZOD", "3", true);
    f.w.limits("ZOD", "3", 100);
    f.w.names("ZOD", "3", 45);
    for (int n = 450; n <= 459; ++n) {
      for (const char* sign : kSigns)
        if (std::string(sign) != "B") f.w.maximum("ZOD", "3", n, sign, 50);
      f.w.sold("ZOD", "3", n, "2", 48);
    }
    f.w.sold("ZOD", "3", 453, "3", 48);
    f.w.maximum("ZOD", "3", 123, "1", 50);  // a number of another run, never to be touched
    f.press(Esc);
    f.enter("ZOD");
    f.enter("45*");
    f.enter("5");
    f.press(End);  // option 13, "TODOS"
    f.press(Enter);
    f.snap();  // taken by the first message window: sign "2" cut for all ten numbers
    f.w.harness().keys().pushPause(60);  // the other windows time out
  }

  // The bets the entry must make, in sign order ("B" has no maxima: its ten numbers are blocked).
  static std::vector<std::string> expectedBets() {
    std::vector<std::string> want;
    for (const char* sign : kSigns) {
      const std::string code(sign);
      if (code == "B") continue;
      if (code == "3") {
        for (int n = 450; n <= 459; ++n)
          want.push_back(Sale::bet("ZOD", "3", std::to_string(n), n == 453 ? "2.00" : "5.00", code));
        continue;
      }
      want.push_back(Sale::bet("ZOD", "3", "45*", code == "2" ? "2.00" : "5.00", code));
    }
    return want;
  }

  Sale f;
};

TEST_F(RunOnAllSigns, EachSignThatPassesTheRunCheckBecomesOneRunBet) {
  f.snap();
  f.run();
  EXPECT_EQ(f.bets(), expectedBets());
  EXPECT_EQ(f.st.chosenSign, "D");
  EXPECT_EQ(f.st.betSign, "C");
  EXPECT_EQ(f.st.position, 21);
  EXPECT_EQ(f.st.amount.cents(), 500);  // the entry keeps its amount
  ASSERT_EQ(f.snaps.size(), 2u);
  EXPECT_NE(f.snaps[0].find("queda por 2.00"), std::string::npos) << f.snaps[0];
  // the page shows the runs with their signs; each counts ten times in the total
  EXPECT_EQ(rowOf(f.snaps.back(), 5).substr(2, 14), "ZOD45*Ar  5.00") << f.snaps.back();
  EXPECT_NE(f.snaps.back().find("Total =  517.00"), std::string::npos) << f.snaps.back();
}

TEST(RunOnAllSignsDirect, ARefusedSignSellsTheRunsNumbersOneByOne) {
  Sale f;
  f.w.lottery("ZOD");
  f.w.mode("ZOD", "3", true);
  f.w.limits("ZOD", "3", 100);
  // signs "1" and "2" have maxima on the run's numbers; 127 is sold out under "1"
  for (int n = 120; n <= 129; ++n) {
    f.w.maximum("ZOD", "3", n, "1", 20);
    f.w.maximum("ZOD", "3", n, "2", 20);
  }
  f.w.sold("ZOD", "3", 127, "1", 20);
  f.w.openSales();
  f.st.lottery = "ZOD";
  f.st.amount = 1_bs;
  f.snap();  // taken by the first window's wait
  f.w.harness().keys().pushPause(60);
  sales::sellUnderAllSigns(f.w.s, f.st, "12*", 1.00_bs);
  std::vector<std::string> want;
  for (int n = 120; n <= 129; ++n)
    if (n != 127) want.push_back(Sale::bet("ZOD", "3", std::to_string(n), "1.00", "1"));
  want.push_back(Sale::bet("ZOD", "3", "12*", "1.00", "2"));
  EXPECT_EQ(f.bets(), want);
  EXPECT_EQ(f.st.chosenSign, "D");
  EXPECT_EQ(f.st.position, 11);
  ASSERT_EQ(f.snaps.size(), 1u);
  EXPECT_NE(f.snaps[0].find("Monto m\xa0ximo vendido"), std::string::npos) << f.snaps[0];
  EXPECT_EQ(rowOf(f.snaps[0], 14).substr(35, 3), "127");
}

// A run of a terminal ("1* ", mode "2") on all signs: its own numbers 10 … 19 under each sign.
TEST(RunOnAllSignsDirect, ATerminalRunKeepsItsOwnTenNumbers) {
  Sale f;
  f.w.lottery("ZOD");
  f.w.mode("ZOD", "2", true);
  for (int n = 10; n <= 19; ++n)
    for (const char* sign : kSigns) f.w.maximum("ZOD", "2", n, sign, 20);
  f.w.sold("ZOD", "2", 15, "A", 20);  // 15 sold out under "A" alone
  f.w.openSales();
  f.st.lottery = "ZOD";
  f.st.amount = 1_bs;
  f.w.harness().keys().pushPause(60);
  sales::sellUnderAllSigns(f.w.s, f.st, "1* ", 1.00_bs);
  std::vector<std::string> want;
  for (const char* sign : kSigns) {
    if (std::string(sign) != "A") {
      want.push_back(Sale::bet("ZOD", "2", "1* ", "1.00", sign));
      continue;
    }
    for (int n = 10; n <= 19; ++n)
      if (n != 15) want.push_back(Sale::bet("ZOD", "2", std::to_string(n) + " ", "1.00", sign));
  }
  EXPECT_EQ(f.bets(), want);
  EXPECT_EQ(f.st.position, 21);
}

TEST(RunOnAllSignsDirect, TwoStarsMakeNoBet) {
  Sale f;
  f.w.lottery("ZOD");
  f.w.mode("ZOD", "3", true);
  f.w.openSales();
  f.st.lottery = "ZOD";
  sales::sellUnderAllSigns(f.w.s, f.st, "1**", 1.00_bs);
  EXPECT_TRUE(f.bets().empty());
  EXPECT_EQ(f.st.position, 1);
}

// The runs stored: a DETASERI line per run bet, and each of the run's ten numbers sold under each
// sign kept, added to what was sold before.
class RunOnAllSignsStored : public RunOnAllSigns, public ::testing::WithParamInterface<int> {};

TEST_P(RunOnAllSignsStored, LinesAndSoldAmountsCoverTheRunsOwnNumbersPerSign) {
  f.press(GetParam());  // at the lottery field of the next entry
  f.run();
  f.w.s.t.areas().closeAll();

  rt::WorkArea lines(f.w.s.t.names());
  ASSERT_TRUE(lines.open("DETASERI", rt::OpenMode::Shared));
  std::vector<std::string> stored;
  for (lines.goTop(); !lines.eof(); lines.skip()) {
    EXPECT_EQ(lines.field("SERIAL").asNumber(), 1);
    stored.push_back(Sale::bet(lines.field("LOTERIA").asText(), lines.field("TIPO").asText(),
                               lines.field("NUMERO").asText(), sales::amountText(lines.amount("BOLIVARES")),
                               lines.field("SIGNO").asText()));
  }
  std::vector<std::string> want = expectedBets();  // in the ticket's sorted order
  std::sort(stored.begin(), stored.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(stored, want);

  rt::WorkArea sold(f.w.s.t.names());
  ASSERT_TRUE(sold.open("NUM_JUGA", rt::OpenMode::Shared));
  std::map<std::string, int64_t> amounts;  // number + sign
  for (sold.goTop(); !sold.eof(); sold.skip()) {
    const std::string key = rt::expr::NTOS(sold.field("NUMERO").asNumber(), 3) + sold.field("SIGNO").asText();
    EXPECT_EQ(amounts.count(key), 0u) << key;
    amounts[key] = rt::toCents(sold.field("BOLIVARES").asNumber());
  }
  std::map<std::string, int64_t> wantSold;
  for (int n = 450; n <= 459; ++n) {
    const std::string number = std::to_string(n);
    for (const char* sign : kSigns) {
      const std::string code(sign);
      if (code == "B") continue;
      if (code == "2") wantSold[number + code] = 4800 + 200;
      else if (code == "3") wantSold[number + code] = n == 453 ? 4800 + 200 : 500;
      else wantSold[number + code] = 500;
    }
  }
  EXPECT_EQ(amounts, wantSold);
}

INSTANTIATE_TEST_SUITE_P(Keys, RunOnAllSignsStored, ::testing::Values(rt::key::F2, rt::key::F8));

}  // namespace
}  // namespace salestest
