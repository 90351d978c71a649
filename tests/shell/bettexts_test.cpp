// Counting the "*" of a number (a run), the range of a run, and the amount a ticket holds on a number.
#include "shell/bettexts.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace rt::literals;

namespace shell {
namespace {

TEST(CantAst, CountsStars) {
  struct Case { const char* text; int stars; };
  const Case cases[] = {{"123", 0}, {"1*3", 1}, {"*5 ", 1}, {"**3", 2}, {"***", 3}, {"", 0}, {"12 ", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(countStars(c.text), c.stars) << c.text;
    EXPECT_EQ(isRun(c.text), c.stars > 0) << c.text;
  }
}

TEST(Icorrida, RangeOfARun) {
  struct Case { const char* run; const char* range; };
  const Case cases[] = {
      {"1*3", "DEL 103 AL 193"},
      {"*5 ", "DEL 05  AL 95 "},  // the blank of a terminal stays where it is
      {"12*", "DEL 120 AL 129"},
      {"**1", "DEL 001 AL 991"},
  };
  for (const auto& c : cases) EXPECT_EQ(runRangeText(c.run), c.range) << c.run;
}

TEST(Runs, TheNumbersARunCovers) {
  struct Case { const char* text; int times; std::vector<int> numbers; };
  const Case cases[] = {
      {"123", 1, {123}},
      {" 45", 1, {45}},
      {"1*3", 10, {103, 113, 123, 133, 143, 153, 163, 173, 183, 193}},
      {"*5 ", 10, {5, 15, 25, 35, 45, 55, 65, 75, 85, 95}},  // a terminal run
      {"*2*", 10, {20, 121, 222, 323, 424, 525, 626, 727, 828, 929}},  // every "*" takes the digit
  };
  for (const auto& c : cases) {
    EXPECT_EQ(timesCounted(c.text), c.times) << c.text;
    EXPECT_EQ(coveredNumbers(c.text), c.numbers) << c.text;
  }
  EXPECT_EQ(runWith("1*3", 5), "153");
  EXPECT_EQ(runWith("*2*", 4), "424");
  EXPECT_EQ(runWith("12 ", 7), "12 ");
}

std::vector<Bet> ticket(std::initializer_list<std::tuple<const char*, const char*, const char*, rt::Money>> bets) {
  std::vector<Bet> t;
  for (const auto& [lot, tip, num, bss] : bets) t.push_back({lot, tip, num, bss, " "});
  return t;
}

TEST(Abus, AmountHeldOnANumber) {
  const std::vector<Bet> t = ticket({
      {"LZA", "3", "123", 1.00_bs},
      {"LZA", "3", "1*3", 0.50_bs},
      {"LZA", "2", "23 ", 2.00_bs},   // other mode
      {"TAC", "3", "123", 4.00_bs},   // other lottery
      {"LZA", "3", "123", 0.30_bs},   // a second bet on the same number
      {"LZA", "3", "*2*", 0.20_bs},   // two "*": covers 020, 121, 222 … 929
      {"LZA", "2", "*3 ", 0.70_bs},   // a terminal run covering 23
  });
  struct Case { const char* lot; const char* tip; const char* num; int skipped; rt::Money expected; };
  const Case cases[] = {
      {"LZA", "3", "123", 0, 1.80_bs},  // 1.00 + 0.30 + the run 1*3
      {"LZA", "3", "1*3", 0, 0.50_bs},  // a run counts only bets on the same run
      {"LZA", "3", "124", 0, 0.00_bs},
      {"LZA", "3", "222", 0, 0.20_bs},  // the series with every "*" as 2
      {"LZA", "3", "123", 1, 0.80_bs},  // position 1 skipped among the plain bets
      {"LZA", "3", "1*3", 2, 0.00_bs},  // the same run skipped
      {"LZA", "2", "23 ", 0, 2.70_bs},  // terminal plus the terminal run
      {"LZA", "2", "23 ", 7, 2.70_bs},  // the skip is not applied to covering runs
      {"TAC", "3", "123", 0, 4.00_bs},
      {"XXX", "3", "123", 0, 0.00_bs},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(amountHeldOnNumber(t, c.lot, c.tip, c.num, c.skipped), c.expected)
        << c.lot << " " << c.tip << " '" << c.num << "' skip " << c.skipped;
  }
}

TEST(Abus, SeriesCoverOncePerDigit) {
  // Each of two bets on "**3" covers 333 once (every "*" takes the same digit); a search for
  // "**3" itself counts the bets on that run, less a skipped one.
  const std::vector<Bet> t = ticket({{"LZA", "3", "**3", 0.10_bs}, {"LZA", "3", "**3", 0.10_bs}});
  EXPECT_EQ(amountHeldOnNumber(t, "LZA", "3", "333", 0), 0.20_bs);
  EXPECT_EQ(amountHeldOnNumber(t, "LZA", "3", "**3", 0), 0.20_bs);
  EXPECT_EQ(amountHeldOnNumber(t, "LZA", "3", "**3", 1), 0.10_bs);
}

TEST(Abus, EmptyTicket) { EXPECT_EQ(amountHeldOnNumber({}, "LZA", "3", "123", 0), rt::Money()); }

TEST(Abus, SumsInWholeCents) {
  const std::vector<Bet> t(10, Bet{"LZA", "3", "555", 0.10_bs, " "});
  EXPECT_EQ(amountHeldOnNumber(t, "LZA", "3", "555", 0), 1.00_bs);  // exactly, not 0.9999999
}

}  // namespace
}  // namespace shell
