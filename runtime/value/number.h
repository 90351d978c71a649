// Numbers as the program shows and reads them: rounding halves away from zero, fixed-width texts,
// pictures, and amounts in whole cents so that sums and multiples of money are exact.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// `v` rounded to `decimals` places, halves away from zero, robust against binary noise
// (1.005 rounds to 1.01, 0.285 to 0.29).
double roundTo(double v, int decimals);

// Whole cents of an amount (0.29 -> 29); halves away from zero.
int64_t toCents(double amount);
inline double fromCents(int64_t cents) { return static_cast<double>(cents) / 100.0; }
// True when `amount` is a whole multiple of `step` (both in bolívares, compared in cents).
bool isMultipleOf(double amount, double step);

// The number right-aligned in `width` with `decimals` places; a number that does not fit
// gives `width` asterisks. width < 0 means 10; decimals < 0 means 0.
std::string numberText(double v, int width = -1, int decimals = -1);

// The number of the leading digits of a text, after leading blanks; a sign and a decimal point
// are taken; anything else ends it. 0 when the text starts otherwise. `decimals` receives the
// count of digits after the point.
double textToNumber(std::string_view s, int* decimals = nullptr);
// The same reading as textToNumber() in whole cents, without going through a double: false (and
// `cents` untouched) when the text has more than two decimals or too many digits to be held
// exactly, for the caller to read it as a number instead.
bool textToCents(std::string_view s, int64_t& cents);

// Truncation toward zero.
double truncate(double v);
// Division in which a zero divisor gives 0.
double divide(double a, double b);

// A number under a picture such as "999.99", "9999,999.99", "999%" or "@Z 999": "9" and "#" are
// digit places, "," shows only between digits, "." places the decimals, other characters stay;
// a negative number gets "-" before its first digit; a number that does not fit fills the digit
// places with "*". "@Z" at the start shows a zero as blanks.
std::string pictureNumber(double v, std::string_view picture);

}  // namespace rt
