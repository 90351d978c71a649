// Colour texts to attributes, the colour set's slots, and the canonical text written back.
#include "runtime/screen/colour.h"

#include <gtest/gtest.h>

namespace rt {
namespace {

// A colour text and the attribute byte parsePair must return for it.
struct PairCase {
  const char* text;
  uint8_t attr;
};

// Upper- and lower-case letters give the same byte ("W+/R" and "w+/r" both give 0x4F), and empty
// text gives 0x07, the default standard attribute.
TEST(ColourPair, LettersBrightAndBackground) {
  const PairCase cases[] = {
      {"W/B", 0x17},     {"W+/R", 0x4F},    {"N/W", 0x70},    {"N*/W", 0xF0},   {"W+/BG", 0x3F},
      {"BR+*/GR", 0xED}, {"RB/N", 0x05},    {"GR+/N", 0x0E},  {"BG+/B", 0x1B},  {"W*/BG", 0xB7},
      {"N+*/N", 0x88},   {"W/W", 0x77},     {"w+/r", 0x4F},   {"", 0x07},       {"I", 0x70},
      {"U/N", 0x01},     {"X/B", 0x11},     {"G/N", 0x02},    {"W/B+", 0x1F},   {"W/B*", 0x97},
  };
  for (const auto& c : cases) EXPECT_EQ(parsePair(c.text), c.attr) << c.text;
}

// Every one of the 256 bytes must come back unchanged through pairText and parsePair; 0xED shows
// the suffix order "+" then "*".
TEST(ColourPair, TextRoundTrip) {
  for (int a = 0; a < 256; ++a) {
    uint8_t attr = static_cast<uint8_t>(a);
    EXPECT_EQ(parsePair(pairText(attr)), attr) << pairText(attr);
  }
  EXPECT_EQ(pairText(0xED), "BR+*/GR");
  EXPECT_EQ(pairText(0x08), "N+/N");
}

// A new set reads back as "W/N,N/W", and applying empty text returns it to that default.
TEST(ColourSet, DefaultAndReset) {
  ColourSet s;
  EXPECT_EQ(s.attr(ColourSlot::Standard), 0x07);
  EXPECT_EQ(s.attr(ColourSlot::Enhanced), 0x70);
  EXPECT_EQ(s.attr(ColourSlot::Unselected), 0x70);
  EXPECT_EQ(s.text(), "W/N,N/W");
  s.apply("W/B,W+/R");
  EXPECT_EQ(s.text(), "W/B,W+/R");
  s.apply("");
  EXPECT_EQ(s.text(), "W/N,N/W");
}

// Traces: a second text of "N/W" changes only the standard slot, so enhanced keeps 0x4F from the
// first; ",GR+/N" leaves standard as it was; slots left empty between commas are written back as
// "N/N"; a lone blank resets everything to the default.
TEST(ColourSet, OmittedSlotsKeepTheirValue) {
  struct Case {
    const char* first;
    const char* second;
    uint8_t standard, enhanced, unselected;
    const char* text;
  };
  const Case cases[] = {
      {"W/B,W+/R", "N/W", 0x70, 0x4F, 0x70, "N/W,W+/R"},
      {"W/B,W+/R", ",GR+/N", 0x17, 0x0E, 0x70, "W/B,GR+/N"},
      {"W/B,W+/R", "W/B,W+/R,,,N/BG", 0x17, 0x4F, 0x30, "W/B,W+/R,N/N,N/N,N/BG"},
      {"N*/W,W+*/R", " ", 0x07, 0x70, 0x70, "W/N,N/W"},
  };
  // Each resulting text, applied to a new set, must produce the same text again.
  for (const auto& c : cases) {
    ColourSet s;
    s.apply(c.first);
    s.apply(c.second);
    EXPECT_EQ(s.attr(ColourSlot::Standard), c.standard) << c.second;
    EXPECT_EQ(s.attr(ColourSlot::Enhanced), c.enhanced) << c.second;
    EXPECT_EQ(s.attr(ColourSlot::Unselected), c.unselected) << c.second;
    EXPECT_EQ(s.text(), c.text);
    ColourSet again;
    again.apply(s.text());
    EXPECT_EQ(again.text(), s.text());
  }
}

// Without a comma, afterFirstComma returns the whole text; firstPairAttr of empty text gives the
// 0x07 default.
TEST(ColourText, FirstPairAndAfterComma) {
  EXPECT_EQ(firstPairAttr("W+/B,N/W"), 0x1F);
  EXPECT_EQ(firstPairAttr(""), 0x07);
  EXPECT_EQ(afterFirstComma("W/B,W+/R"), "W+/R");
  EXPECT_EQ(afterFirstComma("N/W,W+/N,X"), "W+/N,X");
  EXPECT_EQ(afterFirstComma("W+/G"), "W+/G");
}

}  // namespace
}  // namespace rt
