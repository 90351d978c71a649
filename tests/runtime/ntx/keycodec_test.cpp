// Key codec: the bytes of text, date, logical and numeric keys, and that byte order is value order.
#include "runtime/ntx/keycodec.h"
#include "runtime/value/number.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace rt::ntx {
namespace {

struct NumberCase {
  double value;
  size_t size;
  int decimals;
  const char* key;
};

TEST(KeyCodec, NumberKeys) {
  const NumberCase cases[] = {
      {123, 8, 0, "00000123"},
      {0, 8, 0, "00000000"},
      {7, 3, 0, "007"},
      {12.5, 6, 2, "012.50"},
      {-5, 3, 0, ",,'"},          // "005" with every byte c -> 0x5C - c
      {-12.5, 6, 2, ",+*.',"},    // "012.50": the point stays
      {-0.001, 6, 2, "000.00"},   // rounds to zero: not negative
      {1234, 3, 0, "***"},        // too wide for the key
      {99999999, 8, 0, "99999999"},
  };
  for (const auto& c : cases) EXPECT_EQ(numberKey(c.value, c.size, c.decimals), c.key) << c.value;
}

// The key is the number as the program writes it in the key's width (numberText), leading
// blanks as "0", negatives transformed: checked against that definition over many values.
TEST(KeyCodec, NumberKeysFollowTheWrittenNumber) {
  std::mt19937_64 rng(11);
  for (int i = 0; i < 20000; ++i) {
    int decimals = static_cast<int>(rng() % 4);
    size_t size = 1 + rng() % 14;
    // magnitudes up to 10^7, the range of the tables' numeric fields
    double v = static_cast<double>(static_cast<int64_t>(rng() % 2000000001) - 1000000000) / std::pow(10.0, 2 + rng() % 6);
    std::string want = numberText(std::fabs(roundTo(v, decimals)), static_cast<int>(size), decimals);
    for (char& c : want) {
      if (c != ' ') break;
      c = '0';
    }
    if (roundTo(v, decimals) < 0)
      for (char& c : want) c = static_cast<char>(0x5C - static_cast<unsigned char>(c));
    ASSERT_EQ(numberKey(v, size, decimals), want) << v << " " << size << " " << decimals;
  }
}

TEST(KeyCodec, NumberKeysSortInValueOrder) {
  std::vector<double> values{-1000, -999.99, -100.5, -100, -10, -1.01, -1, -0.5, 0, 0.5, 1, 9.99, 10, 100, 999.99};
  std::vector<std::string> keys;
  for (double v : values) keys.push_back(numberKey(v, 8, 2));
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << testing::PrintToString(keys);
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
}

TEST(KeyCodec, DateLogicalAndTextKeys) {
  EXPECT_EQ(dateKey(Date::fromYmd(2024, 3, 5)), "20240305");
  EXPECT_EQ(dateKey(Date()), "        ");
  EXPECT_LT(dateKey(Date()), dateKey(Date::fromYmd(1900, 1, 1)));
  EXPECT_LT(dateKey(Date::fromYmd(2025, 12, 15)), dateKey(Date::fromYmd(2026, 1, 2)));
  EXPECT_EQ(logicalKey(true), "T");
  EXPECT_EQ(logicalKey(false), "F");
  EXPECT_EQ(textKey("AB", 4), "AB  ");
  EXPECT_EQ(textKey("ABCDEF", 4), "ABCD");
}

TEST(KeyCodec, ValueKeyDispatchesOnType) {
  EXPECT_EQ(valueKey(Value::number(42), 5, 0), "00042");
  EXPECT_EQ(valueKey(Value::number(-3.5, 1), 5, 1), ",,).'");
  EXPECT_EQ(valueKey(Value::date(Date::fromYmd(2026, 1, 2)), 8, 0), "20260102");
  EXPECT_EQ(valueKey(Value::logical(true), 1, 0), "T");
  EXPECT_EQ(valueKey(Value::text("V"), 3, 0), "V  ");
}

}  // namespace
}  // namespace rt::ntx
