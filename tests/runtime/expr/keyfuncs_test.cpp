#include <gtest/gtest.h>

#include "runtime/expr/keyfuncs.h"

namespace rt::expr {
namespace {

TEST(Ntos, PadsWithZerosNeverCuts) {
  struct Case { double number; int width; const char* text; };
  const Case cases[] = {
      {7, 3, "007"},      {1234, 3, "1234"},    {0, 8, "00000000"}, {-5, 3, "0-5"},
      {123, 8, "00000123"}, {507, 3, "507"},  {5, 0, "5"},        {5, -2, "5"},
      {12, 2, "12"},     {99999999, 8, "99999999"},
  };
  for (const auto& c : cases) EXPECT_EQ(NTOS(c.number, c.width), c.text) << c.number << "," << c.width;
}

TEST(Ntos, WritesTheNumbersOwnDecimals) {
  EXPECT_EQ(NTOS(7.5, 6, 2), "007.50");
  EXPECT_EQ(NTOS(7.4, 3), "007");  // a whole number text rounds
}

TEST(Dton, YearMonthDayOrBlanks) {
  EXPECT_EQ(DTON(Date::fromYmd(2024, 3, 5)), "20240305");
  EXPECT_EQ(DTON(Date::fromYmd(1999, 12, 31)), "19991231");
  EXPECT_EQ(DTON(Date()), "        ");
  // keys sort in date order
  EXPECT_LT(DTON(Date::fromYmd(2023, 12, 15)), DTON(Date::fromYmd(2024, 1, 2)));
}

TEST(Ihora, LetterFirst) {
  struct Case { const char* time; const char* key; };
  const Case cases[] = {
      {"01:30P", "P01:30"}, {"11:45A", "A11:45"}, {"      ", "      "},
      {"12:00A", "A12:00"}, {"00:15P", "P00:15"}, {"08:00a", "a08:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(IHORA(c.time), c.key) << c.time;
}

TEST(Ihora, KeysSortByTheConvention) {
  // every "A" before every "P"; noon written 12:mm with "A" after 11:59A; 00:mm P before 01:mm P
  EXPECT_LT(IHORA("11:59A"), IHORA("12:30A"));
  EXPECT_LT(IHORA("12:30A"), IHORA("00:10P"));
  EXPECT_LT(IHORA("00:10P"), IHORA("01:00P"));
  EXPECT_LT(IHORA("      "), IHORA("00:00A"));
}

}  // namespace
}  // namespace rt::expr
