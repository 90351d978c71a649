// Field values to and from record bytes: every type, blanks, rounding, widths, wrong types.
#include "runtime/dbf/codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "runtime/value/error.h"
#include "runtime/value/number.h"

namespace rt::dbf {
namespace {

struct EncodeCase {
  FieldDef field;
  Value value;
  std::string bytes;
};

class Encode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Encode, WritesTheFieldBytes) {
  const EncodeCase& c = GetParam();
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

struct DecodeCase {
  FieldDef field;
  std::string bytes;
  Value value;
};

class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, ReadsTheValue) {
  const DecodeCase& c = GetParam();
  Value v = decodeField(c.field, c.bytes);
  EXPECT_TRUE(v.identical(c.value)) << "field " << c.field.name << " bytes [" << c.bytes << "]";
  EXPECT_EQ(v.decimals(), c.value.decimals());
}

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
    EXPECT_EQ(out, std::string(static_cast<size_t>(c.field.length), '#')) << c.field.name;
  }
}

TEST(EncodeNumbers, AgreeWithTheProgramsNumberText) {
  std::mt19937_64 rng(20261213);
  const double magnitudes[] = {1, 10, 1000, 1e6, 1e9, 1e13};
  for (int i = 0; i < 200000; ++i) {
    int decimals = static_cast<int>(rng() % 5);
    int width = 4 + static_cast<int>(rng() % 16);
    double magnitude = magnitudes[rng() % 6];
    double v = (static_cast<double>(rng() % 2000001) / 1000000.0 - 1.0) * magnitude;
    if (rng() % 4 == 0) v = std::round(v * 1000) / 1000 + 0.005;  // halves of cents
    FieldDef field{"N", 'N', width, decimals};
    std::string expect = numberText(v, width, decimals);
    std::string out(static_cast<size_t>(width), '#');
    if (expect.find('*') != std::string::npos) {
      EXPECT_THROW(encodeField(field, Value::number(v), out.data()), Error) << v;
    } else {
      encodeField(field, Value::number(v), out.data());
      ASSERT_EQ(out, expect) << v << " N" << width << "." << decimals;
    }
  }
}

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
    char out[3];
    try {
      encodeField(c.field, c.value, out);
      ADD_FAILURE() << c.shown;
    } catch (const Error& e) {
      EXPECT_EQ(e.subject(), c.field.name);
      EXPECT_STREQ(e.what(), c.shown);
    }
  }
}

}  // namespace
}  // namespace rt::dbf
