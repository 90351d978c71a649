#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "runtime/value/number.h"

namespace rt {
namespace {

TEST(NumberText, WidthRoundingAndOverflow) {
  struct Case { double v; int width; int dec; const char* text; };
  const Case cases[] = {
      {12.5, 5, -1, "   13"},     // no decimals unless asked: halves up
      {-12.5, 5, -1, "  -13"},    // halves away from zero
      {12.5, 6, 2, " 12.50"},
      {1.005, 6, 2, "  1.01"},    // binary noise does not turn a half down
      {0.285, 5, 2, " 0.29"},
      {123456, 5, 0, "*****"},    // does not fit
      {7, -1, -1, "         7"},  // default width 10
      {-0.004, 6, 2, "  0.00"},   // no "-0.00"
  };
  for (const auto& c : cases) EXPECT_EQ(numberText(c.v, c.width, c.dec), c.text) << c.v;
}

// The text is what printf's "%*.*f" makes of the rounded value (no "-0", asterisks when too
// wide), over values of every size, halves, negatives and the edge of the exact whole numbers.
TEST(NumberText, SameAsPrintfOfTheRoundedValue) {
  const auto printed = [](double v, int width, int dec) {
    double r = roundTo(v, dec);
    if (r == 0) r = 0;
    char buf[400];
    std::snprintf(buf, sizeof buf, "%*.*f", width, dec, r);
    const std::string s(buf);
    return static_cast<int>(s.size()) > width ? std::string(static_cast<size_t>(width), '*') : s;
  };
  std::vector<double> values{0, -0.0, 0.5, -0.5, 1.5, 2.5, 0.005, 0.015, 1.005, -1.005, 0.285, 9.995, 99.995,
                             123456.785, 1e14, 999999999999999.0, 1e15, -1e15, 123456789012.345, 4.35, 0.07, 1e-9,
                             -1e-9, 1e20, -7.125, 1234.5, 999.999};
  std::mt19937_64 rng(47);
  for (int i = 0; i < 3000; ++i) {
    const double magnitude = std::pow(10.0, static_cast<int>(rng() % 17) - 3);
    const double v = static_cast<double>(rng() % 2000001) / 1000000.0 * magnitude * (rng() % 2 ? -1 : 1);
    values.push_back(v);
    values.push_back(std::round(v * 1000) / 1000 + 0.0005);  // a half at the third place
  }
  for (const double v : values)
    for (const int dec : {0, 1, 2, 3, 4, 8})
      for (const int width : {1, 6, 10, 18, 24}) ASSERT_EQ(numberText(v, width, dec), printed(v, width, dec)) << v << " " << width << " " << dec;
}

TEST(TextToNumber, LeadingDigitsAfterBlanks) {
  struct Case { const char* text; double v; int dec; };
  const Case cases[] = {
      {"  12.50abc", 12.5, 2}, {"007", 7, 0}, {"abc", 0, 0}, {"", 0, 0},
      {" -3.2", -3.2, 1},      {"1 2", 1, 0}, {"x12", 0, 0}, {".5", 0.5, 1},
  };
  for (const auto& c : cases) {
    int dec = -1;
    EXPECT_DOUBLE_EQ(textToNumber(c.text, &dec), c.v) << c.text;
    EXPECT_EQ(dec, c.dec) << c.text;
  }
}

// Cents read straight from a field's text agree with textToNumber() wherever they are given.
TEST(TextToCents, SameReadingAsTextToNumberInWholeCents) {
  struct Case { const char* text; bool given; int64_t cents; };
  const Case cases[] = {
      {"      12.50", true, 1250}, {"  12.5abc", true, 1250}, {"007", true, 700},  {"", true, 0},
      {"   ", true, 0},          {" -3.2", true, -320},     {"+4.05", true, 405}, {"-", true, 0},
      {".5", true, 50},          {"1 2", true, 100},        {"x12", true, 0},     {"0.125", false, 0},
      {"1234567890123456", false, 0}, {"123456789012345.99", true, 12345678901234599},
  };
  for (const auto& c : cases) {
    int64_t cents = -7;
    EXPECT_EQ(textToCents(c.text, cents), c.given) << c.text;
    if (!c.given) continue;
    EXPECT_EQ(cents, c.cents) << c.text;
    if (std::string_view(c.text).size() < 12) { EXPECT_EQ(cents, toCents(textToNumber(c.text))) << c.text; }
  }
}

TEST(Numbers, TruncateAndDivide) {
  EXPECT_EQ(truncate(2.9), 2);
  EXPECT_EQ(truncate(-2.9), -2);
  EXPECT_EQ(divide(5, 0), 0);
  EXPECT_EQ(divide(5, 2), 2.5);
}

TEST(Cents, ExactMultiplesAndSums) {
  EXPECT_TRUE(isMultipleOf(0.29, 0.01));
  EXPECT_TRUE(isMultipleOf(0.30, 0.10));
  EXPECT_FALSE(isMultipleOf(0.25, 0.10));
  EXPECT_FALSE(isMultipleOf(0.005, 0.01));
  // 0.20 sold plus a bet of 0.10 against a limit of 0.30 passes (in doubles 0.2 + 0.1 > 0.3).
  EXPECT_LE(toCents(0.20) + toCents(0.10), toCents(0.30));
  EXPECT_EQ(toCents(19.99), 1999);
  EXPECT_EQ(toCents(-0.125), -13);
  EXPECT_DOUBLE_EQ(fromCents(1999), 19.99);
  EXPECT_DOUBLE_EQ(roundTo(2.675, 2), 2.68);
  EXPECT_DOUBLE_EQ(roundTo(-571241370, 3), -571241370);  // large values keep their digits
  EXPECT_DOUBLE_EQ(roundTo(123456789.125, 2), 123456789.13);
}

TEST(Picture, Numbers) {
  struct Case { double v; const char* picture; const char* text; };
  const Case cases[] = {
      {12.5, "999.99", " 12.50"},
      {1234567.891, "9999,999.99", "1234,567.89"},
      {1234567.891, "9,999,999.99", "1,234,567.89"},
      {1234.5, "9999,999.99", "   1,234.50"},
      {12, "999,999.99", "     12.00"},
      {45, "999%", " 45%"},
      {-12.5, "999.99", "-12.50"},
      {-5, "9999", "  -5"},
      {-125, "999", "***"},   // no room for the sign
      {1000, "999.99", "***.**"},
      {0, "999", "  0"},
      {0.5, "999.99", "  0.50"},
      {0, "@Z 999.99", "      "},
      {7, "@Z 999", "  7"},
  };
  for (const auto& c : cases) EXPECT_EQ(pictureNumber(c.v, c.picture), c.text) << c.v << " " << c.picture;
}

}  // namespace
}  // namespace rt
