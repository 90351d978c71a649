// An amount of money in whole cents: what a two-decimal field of a table holds, what the screens
// and tickets show with two decimals, summed, compared and multiplied without any rounding.
//
// Made from cents, from a text in the tables' form ("  12.50"), or, where a form or an expression
// hands over a number, by the explicit Money::nearest(); it never turns into a double by itself.
// Every amount a table can hold fits: the widest two-decimal field (14 places, "99999999999.99")
// holds under 10^13 cents, and number() gives such an amount exactly to the cent.
#pragma once
#include <compare>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

class Money {
 public:
  constexpr Money() = default;
  static constexpr Money ofCents(int64_t cents) { return Money(cents); }
  // The amount nearest to `amount` (a number a form field or an expression gave) in whole cents,
  // halves away from zero and forgiving binary noise (1.005 -> 1.01, 0.285 -> 0.29); 0 for a
  // number that is not finite.
  static Money nearest(double amount);
  // The amount of a text in the tables' form: blanks, an optional sign, digits, an optional "."
  // and at most two decimals (all blanks: 0). Nothing for more decimals or more than fifteen
  // digits; what follows the number is not read, as a numeric field's read does not.
  static std::optional<Money> parse(std::string_view text);

  constexpr int64_t cents() const { return cents_; }
  // The amount as a number of bolívares, for a form field, a numeric value or an expression.
  double number() const;

  // Right-aligned in `width` with `decimals` places, 0 to 2 (" 12.50", "-0.10"; to fewer places
  // rounded, halves away from zero, never "-0"); `width` asterisks when it does not fit: the bytes
  // a numeric field of that width and those decimals holds.
  std::string text(int width, int decimals = 2) const;
  // Under a picture such as "999.99" or "9999,999.99" (see rt::pictureNumber()).
  std::string picture(std::string_view pic) const;

  constexpr Money operator-() const { return Money(-cents_); }
  constexpr Money operator+(Money o) const { return Money(cents_ + o.cents_); }
  constexpr Money operator-(Money o) const { return Money(cents_ - o.cents_); }
  constexpr Money& operator+=(Money o) { cents_ += o.cents_; return *this; }
  constexpr Money& operator-=(Money o) { cents_ -= o.cents_; return *this; }
  // `count` times the amount (a run of ten numbers, a count of tickets).
  template <std::integral Count>
  constexpr Money operator*(Count count) const { return Money(cents_ * static_cast<int64_t>(count)); }
  template <std::integral Count>
  friend constexpr Money operator*(Count count, Money m) { return m * count; }
  constexpr auto operator<=>(const Money&) const = default;
  constexpr bool operator==(const Money&) const = default;

 private:
  constexpr explicit Money(int64_t cents) : cents_(cents) {}
  int64_t cents_ = 0;
};

// An amount and the rate, in per cent, that a share of it is taken at (a commission).
struct RatedAmount {
  Money amount;
  double rate = 0;
};
// The sum of every amount × rate / 100, rounded to the cent once at the end, halves away from
// zero: a commission of the sales within the limit at one rate and of the excess at another is
// rounded as one amount. Each rate is read to the hundredth of a per cent, the most a rate field
// holds, and the sum is then exact.
Money percentOf(std::initializer_list<RatedAmount> parts);
inline Money percentOf(Money amount, double rate) { return percentOf({{amount, rate}}); }

// The amount as text() writes it, without leading blanks (for logs and test messages).
std::ostream& operator<<(std::ostream& out, Money amount);

// Amounts written as bolívares in code and tests: 0.10_bs is ten cents. A literal finer than a
// cent does not compile.
namespace literals {
consteval Money operator""_bs(long double bolivares) {
  const long double scaled = bolivares * 100;
  const auto cents = static_cast<int64_t>(scaled + 0.5L);
  const long double off = scaled - static_cast<long double>(cents);
  if (off > 1e-6L || off < -1e-6L) throw "an amount finer than a cent";
  return Money::ofCents(cents);
}
consteval Money operator""_bs(unsigned long long bolivares) { return Money::ofCents(static_cast<int64_t>(bolivares) * 100); }
}  // namespace literals

}  // namespace rt
