// The progress bar: the empty bar at the first step, the filled part, the count below it.
#include "shell/progress.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "tests/support/harness.h"

namespace {

using rt::testing::Harness;
using shell::Session;

std::string bar(int filled) {
  return std::string(static_cast<size_t>(filled), '\xdb') + std::string(static_cast<size_t>(60 - filled), '\xb0');
}

struct BarCase {
  int total;
  int lastStep;
  int filled;
  const char* count;
};

class ProgressBar : public ::testing::TestWithParam<BarCase> {};

TEST_P(ProgressBar, FillsAndCounts) {
  const BarCase& c = GetParam();
  Harness h;
  Session s{h.terminal(), {}};
  h.terminal().screen().setColour("W+/B,N/W");
  for (int n = 1; n <= c.lastStep; ++n) shell::drawProgressStep(s, 16, 10, n, c.total);
  EXPECT_EQ(h.text(16, 10, 60), bar(c.filled));
  EXPECT_EQ(h.text(17, 36, 8), c.count);
  EXPECT_EQ(h.text(17, 41, 1), "/");
  for (int col = 10; col < 70; ++col) EXPECT_EQ(h.attr(16, col), 0x1F) << col;
  EXPECT_EQ(h.text(16, 9, 1), " ");
  EXPECT_EQ(h.text(16, 70, 1), " ");
}

INSTANTIATE_TEST_SUITE_P(Steps, ProgressBar,
                         ::testing::Values(BarCase{12, 3, 15, "    3/12"},   // "/" always at column + 31
                                           BarCase{12, 12, 60, "   12/12"},  // the last step fills the bar
                                           BarCase{7, 1, 8, "    1/7 "},     // INT(60 / 7)
                                           BarCase{7, 4, 34, "    4/7 "},    // INT(240 / 7)
                                           BarCase{1, 1, 60, "    1/1 "},    // empty bar, filled at once
                                           BarCase{0, 1, 0, "    1/0 "}));  // no total: nothing fills

TEST(ProgressBarSteps, OnlyTheFirstStepDrawsTheEmptyBar) {
  Harness h;
  Session s{h.terminal(), {}};
  h.terminal().screen().write(16, 10, std::string(60, 'x'));
  shell::drawProgressStep(s, 16, 10, 2, 4);
  EXPECT_EQ(h.text(16, 10, 60), std::string(30, '\xdb') + std::string(30, 'x'));
}

// The count below the bar is the step in five places, "/" and the total without the blanks before
// it, as the number texts write them: asterisks for a step too wide, the decimals of a part step.
TEST(ProgressBarSteps, TheCountIsTheNumbersAsTheirTextsWriteThem) {
  const struct {
    double n, total;
    const char* count;
  } cases[] = {
      {1, 1, "    1/1"},          {0, 5, "    0/5"},          {99999, 99999, "99999/99999"},
      {100000, 100000, "*****/*****"}, {3, 123456, "    3/*****"}, {2.5, 10, "    3/10"},
      {7, 12.25, "    7/12"},     {-0.0, 4, "    0/4"},
  };
  for (const auto& c : cases) {
    Harness h;
    Session s{h.terminal(), {}};
    shell::drawProgressStep(s, 16, 10, c.n, c.total);
    const std::string expected = rt::numberText(c.n, 5) + "/" + rt::trimLeft(rt::numberText(c.total, 5));
    EXPECT_EQ(expected, c.count) << c.n << "/" << c.total;
    EXPECT_EQ(h.text(17, 36, static_cast<int>(expected.size())), expected) << c.n << "/" << c.total;
    EXPECT_EQ(h.text(17, 36 + static_cast<int>(expected.size()), 1), " ") << c.n << "/" << c.total;
  }
}

}  // namespace
