/*
 * Checks how Picture::parse splits a picture string into the three "@" function flags (upper-case
 * all, clear on first key, blank zero) and the template left over, and how place() maps each
 * template character to a Place kind, with any index past the end read as Literal.
 */
#include "runtime/forms/picture.h"

#include <gtest/gtest.h>

namespace rt::forms {
namespace {

// One table row: the picture text, the three function flags it should set, and the template that
// should remain.
struct PictureCase {
  const char* text;
  bool upper;
  bool clear;
  bool blankZero;
  const char* templ;
};

class PictureParse : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureParse, FunctionsAndTemplate) {
  const PictureCase& c = GetParam();
  Picture p = Picture::parse(c.text);
  EXPECT_EQ(p.upperAll(), c.upper);
  EXPECT_EQ(p.clearOnFirstKey(), c.clear);
  EXPECT_EQ(p.blankZero(), c.blankZero);
  EXPECT_EQ(p.templ(), c.templ);
}

// Without a leading "@" the whole text is the template, so "99:99:99!" keeps its "!"; "@X" sets no
// flag and leaves no template.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureParse,
    ::testing::Values(PictureCase{"", false, false, false, ""},
                      PictureCase{"@!", true, false, false, ""},
                      PictureCase{"@K!!!", true, true, false, ""},  // "!" after "@" is a function
                      PictureCase{"@K!", true, true, false, ""},
                      PictureCase{"@K999", false, true, false, "999"},
                      PictureCase{"@X", false, false, false, ""},
                      PictureCase{"@Z 999.99", false, false, true, "999.99"},
                      PictureCase{"@! XXX", true, false, false, "XXX"},
                      PictureCase{"99:99:99!", false, false, false, "99:99:99!"},
                      PictureCase{"99/9999", false, false, false, "99/9999"},
                      PictureCase{"999,999.99", false, false, false, "999,999.99"}));

TEST(Picture, PlaceKinds) {
  Picture p = Picture::parse("9#!XANLY:");
  EXPECT_EQ(p.place(0), Place::Digit);
  EXPECT_EQ(p.place(1), Place::DigitSign);
  EXPECT_EQ(p.place(2), Place::Upper);
  EXPECT_EQ(p.place(3), Place::Any);
  EXPECT_EQ(p.place(4), Place::Letter);
  EXPECT_EQ(p.place(5), Place::Alnum);
  EXPECT_EQ(p.place(6), Place::Logical);
  EXPECT_EQ(p.place(7), Place::YesNo);
  EXPECT_EQ(p.place(8), Place::Literal);
  EXPECT_EQ(p.place(99), Place::Literal);
}

// isLetter takes raw byte values, so codes above 127 are passed as numbers.
TEST(Picture, LettersIncludeSpanishOnes) {
  EXPECT_TRUE(isLetter('a'));
  EXPECT_TRUE(isLetter(165));  // Ñ
  EXPECT_TRUE(isLetter(164));  // ñ
  EXPECT_FALSE(isLetter('1'));
  EXPECT_FALSE(isLetter(179));  // a line of a box
}

}  // namespace
}  // namespace rt::forms
