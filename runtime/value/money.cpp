#include "runtime/value/money.h"

#include <cmath>
#include <cstdint>
#include <ostream>

#include "runtime/value/number.h"

namespace rt {

Money Money::nearest(double amount) { return Money(toCents(amount)); }

std::optional<Money> Money::parse(std::string_view text) {
  int64_t cents = 0;
  if (!textToCents(text, cents)) return std::nullopt;
  return Money(cents);
}

double Money::number() const { return fromCents(cents_); }

std::string Money::text(int width, int decimals) const {
  decimals = decimals < 0 ? 0 : decimals > 2 ? 2 : decimals;
  // the cents rounded to the places shown, halves away from zero
  const uint64_t unit = decimals == 2 ? 1 : decimals == 1 ? 10 : 100;
  uint64_t n = cents_ < 0 ? 0 - static_cast<uint64_t>(cents_) : static_cast<uint64_t>(cents_);
  n = (n + unit / 2) / unit;
  const bool negative = cents_ < 0 && n > 0;  // no "-0.00"
  // the digits from the last, the point before the decimals, at least one whole digit
  char buf[24];
  char* const end = buf + sizeof buf;
  char* p = end;
  for (int digits = 0; n > 0 || digits <= decimals; ++digits) {
    if (digits == decimals && decimals > 0) *--p = '.';
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  if (negative) *--p = '-';
  const auto length = static_cast<size_t>(end - p);
  const size_t w = width < 0 ? 0 : static_cast<size_t>(width);
  if (length > w) return std::string(w, '*');
  return std::string(w - length, ' ').append(p, length);
}

std::string Money::picture(std::string_view pic) const { return pictureNumber(number(), pic); }

Money percentOf(std::initializer_list<RatedAmount> parts) {
  // in hundredths of a cent, each rate in hundredths of a per cent: wide enough for any amount a
  // table holds at any rate a three-place field gives
  __int128 sum = 0;
  for (const RatedAmount& p : parts) {
    // a number no rate field can hold (not finite, or past a billion per cent) takes nothing
    const double rate = std::isfinite(p.rate) && std::fabs(p.rate) < 1e9 ? std::round(p.rate * 100) : 0;
    sum += static_cast<__int128>(p.amount.cents()) * static_cast<int64_t>(rate);
  }
  constexpr __int128 kCent = 10000;
  const __int128 whole = (sum < 0 ? -sum : sum) + kCent / 2;
  const auto cents = static_cast<int64_t>(whole / kCent);
  return Money::ofCents(sum < 0 ? -cents : cents);
}

std::ostream& operator<<(std::ostream& out, Money amount) {
  const std::string t = amount.text(24);
  return out << t.substr(t.find_first_not_of(' '));
}

}  // namespace rt
