// Numbers in big block digits: glyph widths and placement, padding and cutting to the width.
#include "shell/bigdigits.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/support/harness.h"

namespace {

using rt::testing::Harness;
using shell::Session;

using Rows = std::array<std::string, 3>;

// The glyphs as the program's screens show them, by character.
Rows glyph(char c) {
  // glyph('1') is five columns wide and every other digit six, each glyph ending in a blank
  // column; any other character, such as a padding blank, gives five blank columns.
  switch (c) {
    case '0': return {"\xdc\xdf\xdf\xdb\xdc ", "\xdb  \xdb\xdb ", "\xdf\xdc\xdc\xdb\xdf "};
    case '1': return {"\xdf\xdb\xdb  ", " \xdb\xdb  ", "\xdc\xdb\xdb\xdc "};
    case '2': return {"\xdc\xdf\xdf\xdb\xdc ", " \xdc\xdc\xdb\xdf ", "\xdb\xdc\xdc\xdc\xdc "};
    case '3': return {"\xdc\xdf\xdf\xdb\xdc ", "  \xdf\xdb\xdc ", "\xdf\xdc\xdc\xdb\xdf "};
    case '4': return {"\xdb \xdb\xdb  ", "\xdf\xdf\xdb\xdb\xdf ", "  \xdb\xdb  "};
    case '5': return {"\xdb\xdf\xdf\xdf\xdf ", "\xdf\xdf\xdf\xdb\xdc ", "\xdf\xdc\xdc\xdb\xdf "};
    case '6': return {"\xdc\xdf\xdf\xdf\xdf ", "\xdb\xdf\xdf\xdb\xdc ", "\xdf\xdc\xdc\xdb\xdf "};
    case '7': return {"\xdf\xdf\xdf\xdb  ", "  \xdf\xdb\xdf ", "   \xdb  "};
    case '8': return {"\xdc\xdf\xdf\xdb\xdc ", "\xdc\xdf\xdf\xdb\xdc ", "\xdf\xdc\xdc\xdb\xdf "};
    case '9': return {"\xdc\xdf\xdf\xdb\xdc ", "\xdf\xdc\xdc\xdb\xdb ", "\xdc\xdc\xdc\xdb\xdf "};
    default: return {"     ", "     ", "     "};
  }
}

// Joins the glyphs row by row, so a picture is as wide as its glyphs added together, and its three
// rows always have the same length.
Rows picture(const std::string& chars) {
  Rows out;
  for (char c : chars) {
    Rows g = glyph(c);
    for (int r = 0; r < 3; ++r) out[r] += g[r];
  }
  return out;
}

struct BigCase {
  double number;
  int width;
  // The number as right-aligned text in width characters: short numbers get leading blanks, while
  // long ones keep only their leftmost width characters.
  const char* drawn;  // the characters drawn, as glyphs
};

class BigDigits : public ::testing::TestWithParam<BigCase> {};

// Draws at row 5, column 2 and checks that exactly the picture's columns take the drawing
// attribute, while the next column and the rows above and below stay 0x07.
TEST_P(BigDigits, DrawsTheGlyphsRightAligned) {
  const BigCase& c = GetParam();
  Harness h;
  Session s{h.terminal(), {}};
  shell::drawBigNumber(s, 5, 2, c.number, c.width, s.g.colrvent);
  Rows want = picture(c.drawn);
  const int len = static_cast<int>(want[0].size());
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(h.text(5 + r, 2, len), want[r]) << "row " << r;
    for (int col = 2; col < 2 + len; ++col) EXPECT_EQ(h.attr(5 + r, col), 0x1F) << r << "," << col;
    EXPECT_EQ(h.attr(5 + r, 2 + len), 0x07);
  }
  EXPECT_EQ(h.attr(4, 2), 0x07);
  EXPECT_EQ(h.attr(8, 2), 0x07);
}

// 1234 in width 8 gives four blank glyphs first; 123456789 keeps "12345678"; 90 in width 3 gets
// one leading blank.
INSTANTIATE_TEST_SUITE_P(Numbers, BigDigits,
                         ::testing::Values(BigCase{1234, 8, "    1234"}, BigCase{0, 8, "       0"},
                                           BigCase{123456789, 8, "12345678"}, BigCase{5678, 4, "5678"},
                                           BigCase{90, 3, " 90"}));

// Four five-column blanks from 17 end at 36, so "1" starts at 37; being five wide, it puts "2" at
// 42; the six-wide "2" and "3" put "3" at 48 and "4" at 54, through 59.
TEST(BigDigitsPlacement, TheSalesMonitorTotal) {
  Harness h;
  Session s{h.terminal(), {}};
  shell::drawBigNumber(s, 22, 17, 1234, 8, s.g.colrvent);
  // Blank glyphs at 17, 22, 27, 32; "1" at 37, "2" at 42, "3" at 48, "4" at 54, last column 59.
  EXPECT_EQ(h.text(22, 17, 20), std::string(20, ' '));
  EXPECT_EQ(h.text(22, 37, 5), glyph('1')[0]);
  EXPECT_EQ(h.text(23, 42, 6), glyph('2')[1]);
  EXPECT_EQ(h.text(24, 48, 6), glyph('3')[2]);
  EXPECT_EQ(h.text(22, 54, 6), glyph('4')[0]);
  EXPECT_EQ(h.attr(22, 59), 0x1F);
  EXPECT_EQ(h.attr(22, 60), 0x07);
}

TEST(BigDigitsPlacement, OmittedColourIsTheCurrentOne) {
  Harness h;
  Session s{h.terminal(), {}};
  h.terminal().screen().setColour("GR+/N,W/B");
  // With no colour given, the drawing takes the colour just set on the screen, 0x0E here.
  shell::drawBigNumber(s, 0, 0, 7, 1);
  EXPECT_EQ(h.text(0, 0, 6), glyph('7')[0]);
  EXPECT_EQ(h.attr(0, 0), 0x0E);
}

// 12.5 is drawn as "12.50", five characters padded to width 6 by one blank glyph at columns 0 to
// 4, so "1" starts at 5, "2" at 10 and the point at 16.
TEST(BigDigitsPlacement, AnAmountWithCentsShowsAPoint) {
  Harness h;
  Session s{h.terminal(), {}};
  shell::drawBigNumber(s, 0, 0, 12.5, 6, "W/N");
  // "12.50": the whole text is drawn; the point is a glyph two columns wide.
  EXPECT_EQ(h.text(0, 0, 5), std::string(5, ' '));
  // The point's mark appears only in the bottom row.
  EXPECT_EQ(h.text(2, 16, 2), "\xdc ");
  EXPECT_EQ(h.text(0, 18, 6), glyph('5')[0]);
  EXPECT_EQ(h.text(0, 24, 6), glyph('0')[0]);
}

}  // namespace
