// Amount fields read from record bytes as cents: the usual texts, widths, signs, blanks, odd
// bytes, and agreement with the number a value read gives.
#include "runtime/dbf/centsfield.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runtime/dbf/codec.h"
#include "runtime/value/number.h"

namespace rt::dbf {
namespace {

struct CentsCase {
  int length;
  int decimals;
  std::string text;  // the field's bytes
  bool whole;        // whole cents
  int64_t cents;
};

class Cents : public ::testing::TestWithParam<CentsCase> {};

TEST_P(Cents, ReadsTheFieldBytes) {
  const CentsCase& c = GetParam();
  ASSERT_EQ(c.text.size(), static_cast<size_t>(c.length));
  const FieldDef field{"BOLIVARES", 'N', c.length, c.decimals};
  // the field between other bytes of a record, as a table holds it
  const std::string record = " 20260102" + c.text + "2ZUL";
  const CentsField amount(field, 9);
  int64_t got = -1;
  ASSERT_EQ(amount.cents(record.data(), got), c.whole);
  const double value = decodeField(field, c.text).asNumber();
  EXPECT_EQ(amount.number(record.data()), value);
  if (!c.whole) return;
  EXPECT_EQ(got, c.cents);
  EXPECT_EQ(got, rt::toCents(value));
  int64_t slow = -1;
  ASSERT_TRUE(rt::textToCents(c.text, slow));
  EXPECT_EQ(got, slow);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Cents,
    ::testing::Values(
        // the usual: twelve wide, two decimals
        CentsCase{12, 2, "       12.50", true, 1250}, CentsCase{12, 2, "        0.25", true, 25},
        CentsCase{12, 2, "        0.00", true, 0}, CentsCase{12, 2, "         .50", true, 50},
        CentsCase{12, 2, " 12345678.99", true, 1234567899}, CentsCase{12, 2, "123456789.01", true, 12345678901},
        CentsCase{12, 2, "       -3.75", true, -375}, CentsCase{12, 2, "       +3.75", true, 375},
        CentsCase{12, 2, "-12345678.00", true, -1234567800}, CentsCase{12, 2, "       00.07", true, 7},
        CentsCase{12, 2, "            ", true, 0}, CentsCase{12, 2, "        7.5 ", true, 750},
        // other widths: the shortest the word read takes, narrower, wider
        CentsCase{11, 2, "    1234.56", true, 123456},
        CentsCase{11, 2, "87654321.00", true, 8765432100}, CentsCase{10, 2, "     12.50", true, 1250},
        CentsCase{6, 2, "  9.99", true, 999}, CentsCase{18, 2, "         123456.78", true, 12345678},
        // no whole cents: three decimals
        CentsCase{12, 3, "      12.505", false, 0},
        // whole numbers, fewer decimals, stray bytes: as textToCents reads them
        CentsCase{8, 0, "    1234", true, 123400}, CentsCase{12, 1, "        12.5", true, 1250},
        CentsCase{12, 2, "    1 234.50", true, 100}, CentsCase{12, 2, "      1(2.50", true, 100},
        CentsCase{12, 2, "    \x1a" "1234.50", true, 0}, CentsCase{12, 2, "     - 12.50", true, 0},
        CentsCase{12, 2, "1234 5678.00", true, 123400}, CentsCase{12, 2, "       12:50", true, 1200}));

// Every byte before the point, in every place of the word the fast read takes: a digit, a blank
// or anything else gives what textToCents gives.
TEST(CentsWord, AgreesWithTheTextReadForEveryByteInEveryPlace) {
  const FieldDef field{"BOLIVARES", 'N', 12, 2};
  const CentsField amount(field, 0);
  for (size_t at = 0; at < 9; ++at)
    for (int b = 1; b < 256; ++b) {
      std::string text = "  1234567.89";
      text[at] = static_cast<char>(b);
      int64_t fast = -1, slow = -1;
      const bool whole = rt::textToCents(text, slow);
      ASSERT_EQ(amount.cents(text.data(), fast), whole) << at << " " << b;
      if (whole) {
        EXPECT_EQ(fast, slow) << at << " " << b;
      }
    }
}

// Every byte in every place of the usual texts of the widths the tables use (small amounts, read
// in one word, and large ones): a digit, a blank, a point, a sign or anything else gives what
// textToCents gives, or no whole cents where it gives none.
TEST(CentsWord, AgreesWithTheTextReadForEveryByteInEveryPlaceOfEveryWidth) {
  for (const std::string base : {"       12.50", "    99999.99", "   100000.00", "        0.25", "          .5",
                                 "    0.25", "  1234.56", "1234567.89", "       12.50  ", "             7.05",
                                 "         123456.78"}) {
    const FieldDef field{"BOLIVARES", 'N', static_cast<int>(base.size()), 2};
    // the field at the end of a record, the last bytes of its buffer
    const CentsField amount(field, 3);
    for (size_t at = 0; at < base.size(); ++at)
      for (int b = 1; b < 256; ++b) {
        std::string record = "*20" + base;
        record[3 + at] = static_cast<char>(b);
        const std::string text = record.substr(3);
        int64_t slow = -1;
        const bool whole = rt::textToCents(text, slow);
        const int64_t fast = amount.wholeCents(record.data());
        ASSERT_EQ(fast != CentsField::kNotWhole, whole) << base << " " << at << " " << b;
        if (whole) {
          EXPECT_EQ(fast, slow) << base << " " << at << " " << b;
        } else {
          EXPECT_EQ(amount.number(record.data()), decodeField(field, text).asNumber()) << base << " " << at << " " << b;
        }
      }
  }
}

}  // namespace
}  // namespace rt::dbf
