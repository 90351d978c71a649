// Centring offsets, receipt amounts and page counts.
#include "shell/numbertexts.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

// centringOffset works out as (width - length) / 2 cut toward zero, so it goes negative once the
// text is wider than the field. For example, ABC in 80 gives 77 / 2 = 38.5, cut to 38, and seven
// letters in 5 give -2 / 2 = -1.
TEST(Centro, OffsetThatCentres) {
  struct Case { const char* text; int width; int offset; };
  const Case cases[] = {
      {"ABCD", 80, 38},
      {"ABC", 80, 38},  // 38.5 cut to 38
      {"", 80, 40},
      {"ABCDE", 5, 0},   // as long as the width
      {"ABCDEF", 5, 0},  // one longer: -0.5 cut toward zero
      {"ABCDEFG", 5, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(centringOffset(c.text, c.width), c.offset) << c.text << " in " << c.width;
}

// Whole amounts get a dot between each group of three digits, with spaces in front. The field
// grows with the groups: 999 fills nine characters, 1.000 fills ten and 1.000.000 fills eleven. A
// ten-digit amount comes out as bare digits with no dots.
TEST(MontoStr, WholeAmounts) {
  struct Case { double amount; const char* text; };
  const Case cases[] = {
      {0, "        0"},
      {7, "        7"},
      {999, "      999"},
      {1000, "     1.000"},
      {12345, "    12.345"},
      {999999, "   999.999"},
      {1000000, "  1.000.000"},
      {12345678, " 12.345.678"},
      {999999999, "999.999.999"},
      {1000000000, "1000000000"},  // ten digits: the digits alone
  };
  for (const auto& c : cases) EXPECT_EQ(groupedAmount(rt::Money::nearest(c.amount)), c.text) << c.amount;
}

// With cents, a comma separates the two decimals from the dot-grouped whole part, and 0.5 still
// prints as 0,50.
TEST(MontoStr, AmountsWithCents) {
  struct Case { double amount; const char* text; };
  const Case cases[] = {
      {1234.5, "  1.234,50"},
      {0.5, "     0,50"},
      {0.01, "     0,01"},
      {12.3, "    12,30"},
      {999.99, "   999,99"},
      {999999.99, "999.999,99"},
      {1234567.25, "1.234.567,25"},
      {0.285, "     0,29"},  // rounded to the cent, halves away from zero
  };
  for (const auto& c : cases) EXPECT_EQ(groupedAmount(rt::Money::nearest(c.amount)), c.text) << c.amount;
}

// The page count is lines / perPage rounded up, so 51 / 50 gives 2 and 101 / 50 gives 3. A page
// size of zero gives "0" rather than a division.
TEST(Totpag, PageCount) {
  struct Case { double lines; double perPage; const char* pages; };
  const Case cases[] = {
      {0, 50, "0"},  {1, 50, "1"},   {50, 50, "1"},  {51, 50, "2"},
      {100, 50, "2"}, {101, 50, "3"}, {5000, 50, "100"}, {10, 0, "0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pageCountText(c.lines, c.perPage), c.pages) << c.lines << "/" << c.perPage;
}

}  // namespace
}  // namespace shell
