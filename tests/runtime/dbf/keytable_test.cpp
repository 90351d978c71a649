// Keys of a few record bytes as one number, and values kept under them in the order the keys came,
// the table growing past its first slots.
#include "runtime/dbf/keytable.h"

#include <gtest/gtest.h>

#include <string>

namespace rt::dbf {
namespace {

TEST(KeyBytes, TheBytesOfAKeyTogetherOrApart) {
  const std::string rec = " 20261216AUR3X1" + std::string(13, ' ') + "ZQ";  // 30 bytes
  const KeyBytes together({9, 10, 11, 12}, rec.size());  // lottery and mode side by side
  const KeyBytes apart({12, 9, 14}, rec.size());         // mode, then the lottery's first byte, then the sign
  EXPECT_EQ(keyText(together.of(rec.data()), 4), "AUR3");
  EXPECT_EQ(keyText(apart.of(rec.data()), 3), "3A1");
  const KeyBytes nearTheEnd({28, 29}, rec.size());  // no word to read past the record: byte by byte
  EXPECT_EQ(keyText(nearTheEnd.of(rec.data()), 2), "ZQ");
}

TEST(KeyTable, ValuesKeptInTheOrderTheirKeysCame) {
  KeyTable<int> table;
  EXPECT_EQ(table.find(7), nullptr);
  for (uint64_t k = 0; k < 1000; ++k) table.at(k * 977 % 1000 + 1) += static_cast<int>(k);
  table.at(1) += 5;  // the first key again
  ASSERT_EQ(table.values().size(), 1000u);
  EXPECT_EQ(table.values()[0].first, 1u);
  EXPECT_EQ(table.values()[0].second, 5);
  EXPECT_EQ(table.values()[1].first, 978u);
  for (uint64_t k = 0; k < 1000; ++k) {
    const int* v = table.find(k * 977 % 1000 + 1);
    ASSERT_NE(v, nullptr) << k;
    EXPECT_EQ(*v, static_cast<int>(k) + (k == 0 ? 5 : 0)) << k;
  }
  EXPECT_EQ(table.find(1001), nullptr);
}

}  // namespace
}  // namespace rt::dbf
