/*
 * Fixes how Money behaves as an amount in whole cents. Compile-time checks show that it mixes only
 * with other Money and with integer multipliers. Tables then cover rounding typed doubles to the
 * cent, percentages rounded once over one or two amounts, parsing a table field's text, writing it
 * back at a width and number of decimals, and picture formatting. kWidest marks the top of the
 * ranges tested.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

#include "runtime/value/money.h"
#include "runtime/value/number.h"

namespace rt {
namespace {

// No double turns into money or money into a double without a named call.
static_assert(!std::is_convertible_v<double, Money> && !std::is_constructible_v<Money, double>);
static_assert(!std::is_convertible_v<Money, double> && !std::is_convertible_v<Money, int64_t>);
// These concepts hold only if the expression compiles for that operand type, so the asserts test
// the operator set itself.
template <typename T>
concept MultipliedBy = requires(Money m, T t) { m * t; };
template <typename T>
concept AddedTo = requires(Money m, T t) { m + t; };
static_assert(MultipliedBy<int> && MultipliedBy<int64_t> && !MultipliedBy<double>);
static_assert(AddedTo<Money> && !AddedTo<int> && !AddedTo<double>);

constexpr int64_t kWidest = 9'999'999'999'999;  // "99999999999.99", the widest two-decimal field

TEST(Money, SumsDifferencesMultiplesAndOrder) {
  const Money a = Money::ofCents(10), b = Money::ofCents(-35);
  EXPECT_EQ((a + b).cents(), -25);
  EXPECT_EQ((a - b).cents(), 45);
  EXPECT_EQ((-b).cents(), 35);
  EXPECT_EQ((a * 10).cents(), 100);  // a run of ten numbers
  EXPECT_EQ((3 * b).cents(), -105);
  Money sum;
  // Ten additions of 10 cents come to exactly 100 because the sum is kept in integer cents.
  for (int k = 0; k < 10; ++k) sum += Money::ofCents(10);  // ten times 0.10 is exactly 1.00
  EXPECT_EQ(sum, Money::ofCents(100));
  sum -= a;
  EXPECT_EQ(sum.cents(), 90);
  EXPECT_LT(b, Money());
  EXPECT_GT(a, b);
  EXPECT_EQ(Money(), Money::ofCents(0));
  // Even the widest amount converts to exactly the double with those digits.
  EXPECT_EQ(Money::ofCents(kWidest).number(), 99999999999.99);
}

TEST(Money, NearestRoundsTypedNumbersToTheCent) {
  struct Case { double typed; int64_t cents; };
  // Halves round away from zero even where the double falls just below the half: 1.005 gives 101
  // and -0.285 gives -29. NaN and infinity give 0.
  const Case cases[] = {
      {0.29, 29},       {0.1 + 0.2, 30},   {1.005, 101},     {0.285, 29},  {-0.285, -29},
      {12.5, 1250},     {-12.5, -1250},    {0.004, 0},       {0.005, 1},   {-0.005, -1},
      {99999999999.99, kWidest},           {std::nan(""), 0}, {std::numeric_limits<double>::infinity(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Money::nearest(c.typed).cents(), c.cents) << c.typed;
}

TEST(Money, PercentOfOneAmountIsTheCommissionToTheCent) {
  struct Case { int64_t cents; double rate; int64_t percent; };
  // 1005 cents at 10 % is 100.5, which rounds to 101; 1004 gives 100.4, which rounds to 100; 333
  // at 15 % is 49.95, which rounds to 50; kWidest at 999 % stays exact; a NaN rate takes nothing.
  const Case cases[] = {
      {100000, 10, 10000},  {1005, 10, 101},   {1004, 10, 100},  {-1005, 10, -101},  {333, 15, 50},
      {kWidest, 100, kWidest}, {kWidest, 999, 99899999999990}, {12345, 0, 0},  {1000, 12.5, 125},
      {1005, 12.5, 126},    {1000, std::nan(""), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(percentOf(Money::ofCents(c.cents), c.rate).cents(), c.percent) << c.cents << " " << c.rate;
}

TEST(Money, PercentOfRoundsTheWholeShareOnce) {
  struct Case { int64_t normal; double rate; int64_t excess; double excessRate; int64_t cents; };
  const Case cases[] = {
      {15000, 12.5, 0, 0, 1875},          // 150.00 at 12.5 %
      {5, 10, 0, 0, 1},                   // half a cent goes up
      {-5, 10, 0, 0, -1},                 // and away from zero below it
      {4, 10, 0, 0, 0},
      {5, 10, 5, 10, 1},                  // two half cents, one cent: rounded once, not twice
      {17497, 15, 3088, 10, 2933},        // 26.2455 + 3.088 = 29.3335
      {kWidest, 999, kWidest, 999, 2 * kWidest * 999 / 100},  // .02 of a cent over
      {100000, 0.1 + 0.2, 0, 0, 300},     // 0.3 % of 1000.00: the rate's binary noise read away
      {1000, 33.33, 0, 0, 333},
      {1000, std::nan(""), 1000, 5, 50},  // no rate, nothing taken
  };
  // Each case passes two pairs of amount and rate; a NaN rate drops its own pair while the other
  // pair still counts, so 1000 at 5 % gives 50.
  for (const auto& c : cases)
    EXPECT_EQ(percentOf({{Money::ofCents(c.normal), c.rate}, {Money::ofCents(c.excess), c.excessRate}}).cents(), c.cents)
        << c.normal << " " << c.rate << " " << c.excess << " " << c.excessRate;
  // 3333 at 15 % is 499.95 cents, and rounding to the cent gives 500.
  EXPECT_EQ(percentOf(Money::ofCents(3333), 15), Money::ofCents(500));  // 499.95 hundredths
}

TEST(Money, ParsesTheTablesForm) {
  struct Case { const char* text; std::optional<int64_t> cents; };
  // Blanks around the number are allowed, and blank or empty text reads as 0. A third decimal is
  // refused, and so is a 16-digit whole part, while 15 digits are accepted.
  const Case cases[] = {
      {"  12.50", 1250},        {"12.5", 1250},          {"12", 1200},      {"-0.10", -10},
      {" -5.05", -505},         {"      ", 0},           {"", 0},           {"0.01", 1},
      {"99999999999.99", kWidest}, {"  7.25 ", 725},     {"1.005", std::nullopt},
      {"1234567890123456", std::nullopt},                {"123456789012345", 12345678901234500},
  };
  for (const auto& c : cases) {
    const std::optional<Money> m = Money::parse(c.text);
    ASSERT_EQ(m.has_value(), c.cents.has_value()) << c.text;
    if (m) EXPECT_EQ(m->cents(), *c.cents) << c.text;
  }
}

TEST(Money, TextIsWhatANumericFieldHolds) {
  struct Case { int64_t cents; int width; int decimals; const char* text; };
  // 1000.00 needs seven places in a width of 6, so it turns into six asterisks. -999.99 needs
  // seven as well, counting the sign. With 0 decimals, 50 cents gives 1, -50 gives -1, and ±49
  // give 0 without a minus sign.
  const Case cases[] = {
      {1250, 6, 2, " 12.50"},  {-10, 5, 2, "-0.10"},  {-1, 5, 2, "-0.01"},  {5, 4, 2, "0.05"},  {0, 6, 2, "  0.00"},
      {99999, 6, 2, "999.99"}, {100000, 6, 2, "******"}, {-99999, 6, 2, "******"},  {-9999, 6, 2, "-99.99"},
      {kWidest, 14, 2, "99999999999.99"},  {kWidest + 1, 14, 2, "**************"},
      {50, 4, 0, "   1"},  {-50, 4, 0, "  -1"},  {49, 4, 0, "   0"},  {-49, 4, 0, "   0"},  {1255, 5, 1, " 12.6"},
      {123456, 4, 0, "1235"},  {123456, 3, 0, "***"},
  };
  for (const auto& c : cases) EXPECT_EQ(Money::ofCents(c.cents).text(c.width, c.decimals), c.text) << c.cents;
  // the bytes of the number written with those decimals, and read back to the same amount
  for (int64_t cents : {int64_t{0}, int64_t{1}, int64_t{-1}, int64_t{99}, int64_t{-150}, int64_t{250}, int64_t{123456}, kWidest, -kWidest / 10}) {
    const Money m = Money::ofCents(cents);
    // At every number of decimals the text must match numberText of the same value byte for byte,
    // and the 14-wide text must parse back to the same amount.
    for (int decimals : {0, 1, 2}) EXPECT_EQ(m.text(14, decimals), numberText(m.number(), 14, decimals)) << cents;
    EXPECT_EQ(Money::parse(m.text(14)), m) << cents;
  }
}

TEST(Money, PictureShowsTheAmountOnScreens) {
  EXPECT_EQ(Money::ofCents(1250).picture("999.99"), " 12.50");
  EXPECT_EQ(Money::ofCents(123456789).picture("9999,999.99"), "1234,567.89");
  // In a picture, overflow keeps the decimal point among the asterisks, and a negative amount puts
  // its minus sign right before the digits.
  EXPECT_EQ(Money::ofCents(100000).picture("999.99"), "***.**");
  EXPECT_EQ(Money::ofCents(-50).picture("999.99"), " -0.50");
}

}  // namespace
}  // namespace rt
