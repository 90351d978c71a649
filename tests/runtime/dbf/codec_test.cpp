// Field values to and from record bytes: every type, blanks, rounding, widths, wrong types.
#include "runtime/dbf/codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "runtime/value/error.h"
#include "runtime/value/number.h"

namespace rt::dbf {
namespace {

// `bytes` must be exactly `field.length` long, because the test compares the whole buffer.
struct EncodeCase {
  FieldDef field;
  Value value;
  std::string bytes;
};

class Encode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Encode, WritesTheFieldBytes) {
  const EncodeCase& c = GetParam();
  // The buffer is prefilled with '#', so any byte encodeField leaves unwritten shows up in the
  // comparison.
  std::string out(static_cast<size_t>(c.field.length), '#');
  encodeField(c.field, c.value, out.data());
  EXPECT_EQ(out, c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Encode,
    ::testing::Values(
        EncodeCase{{"LOTERIA", 'C', 3}, Value::text("V"), "V  "},
        EncodeCase{{"LOTERIA", 'C', 3}, Value::text("ZULIA"), "ZUL"},
        EncodeCase{{"LOTERIA", 'C', 3}, Value::text(""), "   "},
        EncodeCase{{"NOMBRE", 'C', 5}, Value::text("\xA5" "A"), "\xA5" "A   "},
        EncodeCase{{"SERIAL", 'N', 8}, Value::number(1234), "    1234"},
        EncodeCase{{"SERIAL", 'N', 8}, Value::number(-7), "      -7"},
        EncodeCase{{"BOLIVARES", 'N', 10, 2}, Value::number(12.5, 1), "     12.50"},
        EncodeCase{{"BOLIVARES", 'N', 10, 2}, Value::number(0.285, 3), "      0.29"},
        EncodeCase{{"BOLIVARES", 'N', 10, 2}, Value::number(1.005, 3), "      1.01"},
        EncodeCase{{"NUMERO", 'N', 3}, Value::number(2.5, 1), "  3"},
        EncodeCase{{"NUMERO", 'N', 3}, Value::number(999), "999"},
        EncodeCase{{"FECHA", 'D', 8}, Value::date(Date::fromYmd(2026, 1, 2)), "20260102"},
        EncodeCase{{"FECHA", 'D', 8}, Value::date(Date()), "        "},
        EncodeCase{{"ACTIVA", 'L', 1}, Value::logical(true), "T"},
        EncodeCase{{"ACTIVA", 'L', 1}, Value::logical(false), "F"}));

// `value` is what decodeField must give for `bytes`, decimals included.
struct DecodeCase {
  FieldDef field;
  std::string bytes;
  Value value;
};

class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, ReadsTheValue) {
  const DecodeCase& c = GetParam();
  Value v = decodeField(c.field, c.bytes);
  // identical() alone is not enough here. The next line also checks decimals, so a number must
  // carry the field's decimals.
  EXPECT_TRUE(v.identical(c.value)) << "field " << c.field.name << " bytes [" << c.bytes << "]";
  EXPECT_EQ(v.decimals(), c.value.decimals());
}

// Blanks read as zero and asterisks as zero with the field's decimals. A date with non-digits
// reads as an empty Date. A logical reads true only for T, t, Y or y, so any other byte, blank
// included, is false. Character bytes keep their trailing blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, Decode,
    ::testing::Values(
        DecodeCase{{"LOTERIA", 'C', 3}, "V  ", Value::text("V  ")},
        DecodeCase{{"SERIAL", 'N', 8}, "    1234", Value::number(1234)},
        DecodeCase{{"SERIAL", 'N', 8}, "        ", Value::number(0)},
        DecodeCase{{"MONTO", 'N', 10, 2}, "   -12.25", Value::number(-12.25, 2)},
        DecodeCase{{"MONTO", 'N', 10, 2}, "**********", Value::number(0, 2)},
        DecodeCase{{"FECHA", 'D', 8}, "20000229", Value::date(Date::fromYmd(2000, 2, 29))},
        DecodeCase{{"FECHA", 'D', 8}, "        ", Value::date(Date())},
        DecodeCase{{"FECHA", 'D', 8}, "2000XX29", Value::date(Date())},
        DecodeCase{{"A", 'L', 1}, "T", Value::logical(true)},
        DecodeCase{{"A", 'L', 1}, "t", Value::logical(true)},
        DecodeCase{{"A", 'L', 1}, "Y", Value::logical(true)},
        DecodeCase{{"A", 'L', 1}, "y", Value::logical(true)},
        DecodeCase{{"A", 'L', 1}, "F", Value::logical(false)},
        DecodeCase{{"A", 'L', 1}, "f", Value::logical(false)},
        DecodeCase{{"A", 'L', 1}, "N", Value::logical(false)},
        DecodeCase{{"A", 'L', 1}, "n", Value::logical(false)},
        DecodeCase{{"A", 'L', 1}, "?", Value::logical(false)},
        DecodeCase{{"A", 'L', 1}, " ", Value::logical(false)},
        // a type we never write reads as its text
        DecodeCase{{"NOTAS", 'M', 10}, "        12", Value::text("        12")},
        DecodeCase{{"PESO", 'F', 6, 2}, "  1.50", Value::text("  1.50")}));

// Each case is either too wide or of the wrong type. Examples: -100 needs four places in a width
// of 3, and 999.995 rounds to 1000.00, which needs 7 places.
TEST(EncodeErrors, RefuseWithoutTouchingTheBytes) {
  struct Case {
    FieldDef field;
    Value value;
  } cases[] = {
      {{"NUMERO", 'N', 3}, Value::number(1000)},
      {{"NUMERO", 'N', 3}, Value::number(-100)},
      {{"MONTO", 'N', 6, 2}, Value::number(1000)},  // "1000.00" needs 7
      {{"MONTO", 'N', 6, 2}, Value::number(999.995, 3)},
      {{"LOTERIA", 'C', 3}, Value::number(1)},
      {{"SERIAL", 'N', 8}, Value::text("1")},
      {{"FECHA", 'D', 8}, Value::text("20260102")},
      {{"ACTIVA", 'L', 1}, Value::number(1)},
  };
  for (const Case& c : cases) {
    std::string out(static_cast<size_t>(c.field.length), '#');
    EXPECT_THROW(encodeField(c.field, c.value, out.data()), Error) << c.field.name;
    // The bytes must still be all '#', so the refusal comes before any byte is written.
    EXPECT_EQ(out, std::string(static_cast<size_t>(c.field.length), '#')) << c.field.name;
  }
}

// Every number as the program writes it, and numberFits agreeing with the write.
TEST(EncodeNumbers, AgreeWithTheProgramsNumberText) {
  // A fixed seed makes every run draw the same 200000 cases, so a failure repeats.
  std::mt19937_64 rng(20261213);
  const double magnitudes[] = {1, 10, 1000, 1e6, 1e9, 1e13};
  for (int i = 0; i < 200000; ++i) {
    int decimals = static_cast<int>(rng() % 5);
    int width = 4 + static_cast<int>(rng() % 16);
    double magnitude = magnitudes[rng() % 6];
    // Values are spread evenly over minus to plus `magnitude`, in steps of a millionth of it.
    double v = (static_cast<double>(rng() % 2000001) / 1000000.0 - 1.0) * magnitude;
    // One value in four lands on a half cent, to test the ties that rounding must break.
    if (rng() % 4 == 0) v = std::round(v * 1000) / 1000 + 0.005;  // halves of cents
    FieldDef field{"N", 'N', width, decimals};
    // numberText is the reference. A '*' anywhere in its result marks a value too wide for the
    // field.
    std::string expect = numberText(v, width, decimals);
    std::string out(static_cast<size_t>(width), '#');
    // numberFits tells beforehand what encodeField does
    ASSERT_EQ(numberFits(field, v), expect.find('*') == std::string::npos) << v << " N" << width << "." << decimals;
    if (expect.find('*') != std::string::npos) {
      EXPECT_THROW(encodeField(field, Value::number(v), out.data()), Error) << v;
    } else {
      encodeField(field, Value::number(v), out.data());
      ASSERT_EQ(out, expect) << v << " N" << width << "." << decimals;
    }
  }
}

// Whole units (cents with a scale of 2) written straight as digits: the bytes encodeField writes
// for the same value, or a refusal that leaves the bytes alone for encodeField to deal with.
TEST(EncodeUnits, WriteWhatEncodeFieldWritesOrRefuse) {
  // `units` is read as units divided by ten to the `scale`, so 1250 with a scale of 2 means 12.50.
  struct Case {
    FieldDef field;
    int64_t units;
    int scale;
    // Examples: a field with fewer decimals than the scale needs rounding and is refused. Fourteen
    // or more digits are refused, counting the zeros added for the field's decimals: 999999999999
    // at 2 decimals becomes 14 digits.
    const char* bytes;  // nullptr: refused
  } cases[] = {
      {{"SERIAL", 'N', 8}, 1234, 0, "    1234"},
      {{"SERIAL", 'N', 8}, 0, 0, "       0"},
      {{"SERIAL", 'N', 8}, -7, 0, "      -7"},
      {{"SERIAL", 'N', 8}, 99999999, 0, "99999999"},
      {{"SERIAL", 'N', 8}, 100000000, 0, nullptr},     // one digit too many
      {{"SERIAL", 'N', 8}, -9999999, 0, "-9999999"},
      {{"SERIAL", 'N', 8}, -10000000, 0, nullptr},     // the sign takes the ninth place
      {{"LUGAR", 'N', 1}, 3, 0, "3"},
      {{"MONTO", 'N', 10, 2}, 1250, 2, "     12.50"},
      {{"MONTO", 'N', 10, 2}, 5, 2, "      0.05"},
      {{"MONTO", 'N', 10, 2}, -5, 2, "     -0.05"},
      {{"MONTO", 'N', 10, 2}, 0, 2, "      0.00"},
      {{"MONTO", 'N', 10, 2}, 999999999, 2, "9999999.99"},
      {{"MONTO", 'N', 10, 2}, 1000000000, 2, nullptr},  // "10000000.00" needs 11
      {{"MONTO", 'N', 6, 2}, 100000, 2, nullptr},
      {{"MONTO", 'N', 12, 3}, 1250, 2, "      12.500"},  // more decimals: zeros added
      {{"MONTO", 'N', 10, 0}, 1250, 0, "      1250"},
      {{"MONTO", 'N', 10, 1}, 1255, 2, nullptr},      // fewer decimals: rounded by encodeField
      {{"MONTO", 'N', 10, 0}, 150, 2, nullptr},
      {{"NUMERO", 'C', 3}, 12, 0, nullptr},          // not a numeric field
      {{"FECHA", 'D', 8}, 12, 0, nullptr},
      {{"BIG", 'N', 20}, 9999999999999LL, 0, "       9999999999999"},
      {{"BIG", 'N', 20}, 10000000000000LL, 0, nullptr},  // 14 digits and more: encodeField's way
      {{"BIG", 'N', 20}, 500000000000001LL, 0, nullptr},
      {{"BIG", 'N', 20, 2}, 999999999999LL, 0, nullptr},  // 13 digits once the decimals are added
  };
  for (const Case& c : cases) {
    const std::string what = c.field.name + " " + std::to_string(c.units) + "/" + std::to_string(c.scale);
    std::string out(static_cast<size_t>(c.field.length), '#');
    const bool done = encodeUnits(c.field, c.units, c.scale, out.data());
    // A refusal must leave the buffer untouched, so a caller can fall back to encodeField on the
    // same bytes.
    if (!c.bytes) {
      EXPECT_FALSE(done) << what;
      EXPECT_EQ(out, std::string(static_cast<size_t>(c.field.length), '#')) << what;
      continue;
    }
    ASSERT_TRUE(done) << what;
    EXPECT_EQ(out, c.bytes) << what;
    // Cross-check: the same amount written through a Value must give the same bytes.
    std::string viaValue(static_cast<size_t>(c.field.length), '#');
    encodeField(c.field, Value::number(static_cast<double>(c.units) / std::pow(10.0, c.scale), c.scale),
                viaValue.data());
    EXPECT_EQ(out, viaValue) << what;
  }
}

TEST(EncodeUnits, AgreeWithEncodeFieldOverManyCents) {
  std::mt19937_64 rng(20261214);
  const int64_t magnitudes[] = {10, 1000, 100000, 10000000, 1000000000, 100000000000LL, 9999999999999LL};
  for (int i = 0; i < 200000; ++i) {
    // Decimals run 2 to 4 and widths 4 to 17, so cents are written both with zeros added and near
    // the width limit.
    const int decimals = 2 + static_cast<int>(rng() % 3);
    const int width = 4 + static_cast<int>(rng() % 14);
    const int64_t magnitude = magnitudes[rng() % 7];
    // Cents are spread evenly over minus to plus `magnitude`.
    const int64_t cents = static_cast<int64_t>(rng() % static_cast<uint64_t>(2 * magnitude + 1)) - magnitude;
    const FieldDef field{"N", 'N', width, decimals};
    std::string fast(static_cast<size_t>(width), '#'), slow(static_cast<size_t>(width), '#');
    bool fits = true;
    // Whether encodeField throws decides whether the amount fits.
    try {
      encodeField(field, Value::number(fromCents(cents), 2), slow.data());
    } catch (const Error&) {
      fits = false;
    }
    const bool done = encodeUnits(field, cents, 2, fast.data());
    const std::string what = std::to_string(cents) + " N" + std::to_string(width) + "." + std::to_string(decimals);
    // When encodeUnits writes, encodeField must accept the value and write identical bytes.
    if (done) {
      ASSERT_TRUE(fits) << what;
      ASSERT_EQ(fast, slow) << what;
    } else if (fits) {
      // refused only beyond 13 digits of units
      ASSERT_GE(std::llabs(cents) * (decimals == 2 ? 1 : decimals == 3 ? 10 : 100), 10000000000000LL) << what;
    }
  }
}

// Amounts read from and written to a field in whole cents: a two-decimal text without a double,
// other texts as the field's number rounded to the cent, the bytes of the number written.
TEST(Amounts, ReadAndWrittenInWholeCents) {
  // decodeAmount gives Money. A two-decimal text is read as it stands. Other decimals are rounded
  // to the cent, half away from zero: 1.005 gives 101 and -1.005 gives -101. Asterisks, and any
  // non-numeric field, read as 0.
  struct Read { FieldDef field; const char* raw; int64_t cents; };
  const Read reads[] = {
      {{"BOLIVARES", 'N', 6, 2}, " 12.50", 1250},   {{"BOLIVARES", 'N', 6, 2}, "  -.10", -10},
      {{"BOLIVARES", 'N', 6, 2}, "      ", 0},      {{"BOLIVARES", 'N', 6, 2}, "**.**", 0},
      {{"ACUM_MONTO", 'N', 14, 2}, "99999999999.99", 9999999999999LL},
      {{"TASA", 'N', 7, 3}, "  1.005", 101},        {{"TASA", 'N', 7, 3}, " -1.005", -101},  // rounded to the cent
      {{"NUMERO", 'C', 6}, " 12.50", 0},            // not a number
  };
  for (const Read& r : reads) EXPECT_EQ(decodeAmount(r.field, r.raw).cents(), r.cents) << r.raw;

  // encodeAmount writes at the field's decimals. For example, 1255 cents at 3 decimals gives
  // 12.550, and 150 cents at 0 decimals rounds 1.50 up to 2.
  struct Write { FieldDef field; int64_t cents; const char* bytes; };
  const Write writes[] = {
      {{"BOLIVARES", 'N', 6, 2}, 1250, " 12.50"},  {{"BOLIVARES", 'N', 6, 2}, -10, " -0.10"},
      {{"MONTO", 'N', 10, 3}, 1255, "    12.550"}, {{"MONTO", 'N', 10, 0}, 150, "         2"},
      {{"ACUM_MONTO", 'N', 14, 2}, 9999999999999LL, "99999999999.99"},
  };
  for (const Write& w : writes) {
    std::string out(static_cast<size_t>(w.field.length), '#');
    encodeAmount(w.field, Money::ofCents(w.cents), out.data());
    EXPECT_EQ(out, w.bytes) << w.cents;
    // Round trip: reading the written bytes as an amount must equal the nearest cent of the number
    // decodeField reads.
    EXPECT_EQ(decodeAmount(w.field, out), Money::nearest(decodeField(w.field, out).asNumber())) << w.cents;
  }
  // too wide or not a number: the error of encodeField, the bytes as they were
  for (const FieldDef& f : {FieldDef{"BOLIVARES", 'N', 6, 2}, FieldDef{"NUMERO", 'C', 6}}) {
    // Both fields are 6 wide, while 100000 cents is 1000.00, which needs 7 places.
    std::string out(6, '#');
    EXPECT_THROW(encodeAmount(f, Money::ofCents(100000), out.data()), Error) << f.name;
    EXPECT_EQ(out, "######");
  }
}

// A refusal's Error carries the field name as its subject and a Spanish message naming the field.
TEST(EncodeErrors, NameTheFieldInSpanish) {
  struct Case {
    FieldDef field;
    Value value;
    const char* shown;
  } cases[] = {
      {{"NUMERO", 'N', 3}, Value::number(1000), "Dato demasiado ancho para el campo: NUMERO"},
      {{"LOTERIA", 'C', 3}, Value::number(1), "Dato de otro tipo que el campo: LOTERIA"},
  };
  for (const Case& c : cases) {
    // Three bytes match the width of both fields. A refusal writes none of them.
    char out[3];
    try {
      encodeField(c.field, c.value, out);
      // This line is reached only if encodeField did not throw.
      ADD_FAILURE() << c.shown;
    } catch (const Error& e) {
      EXPECT_EQ(e.subject(), c.field.name);
      EXPECT_STREQ(e.what(), c.shown);
    }
  }
}

}  // namespace
}  // namespace rt::dbf
