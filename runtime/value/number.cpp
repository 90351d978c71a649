/*
 * Reads and writes the program's decimal numbers. roundScaled is the one rounding step: roundTo,
 * toCents, isMultipleOf and numberText scale by a power of ten, round with it, then divide or
 * print. numberText prints the rounded value through scaledText as an exact whole number below
 * 1e15 and falls back to printf above that. The text readers stop at the first byte that is not
 * part of a number. pictureNumber rounds with roundTo, prints the digits with printf and lays them
 * into the picture's digit places.
 */
#include "runtime/value/number.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace rt {

namespace {

// Exact powers of ten for 0 to 15 places; pow10 uses std::pow only outside that range.
const double kPow10[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

double pow10(int d) { return d >= 0 && d <= 15 ? kPow10[d] : std::pow(10.0, d); }

// Rounds x (already scaled) to a whole number, halves away from zero, forgiving the binary noise
// of a decimal that is not exactly representable (1.005 * 100 = 100.49999999999999).
double roundScaled(double x) {
  double ax = std::fabs(x);
  // The nudge carries a value a few units short of a half over it: 1.005 * 100 is
  // 100.49999999999999, the nudge is about 1.8e-13, so the floor gives 101.
  double nudge = ax * 8 * std::numeric_limits<double>::epsilon();  // a few units in the last place
  double r = std::floor(ax + 0.5 + nudge);
  return std::copysign(r, x);
}

// The text of the whole number `k` (below 1e15 in size) read with `decimals` places, right-aligned
// in `width` (asterisks when it does not fit): what "%*.*f" gives for k / 10^decimals.
std::string scaledText(double k, int width, int decimals) {
  uint64_t n = static_cast<uint64_t>(std::fabs(k));
  char buf[40];
  char* const end = buf + sizeof buf;
  char* p = end;
  int digits = 0;
  do {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
    // The point goes in once `decimals` digits are written, and the loop runs until one more digit
    // exists. For k = 5 and decimals 2 this gives "0.05"; with decimals 0 no point is written.
    if (++digits == decimals) *--p = '.';
  } while (n > 0 || digits <= decimals);
  // A rounded-away negative such as -0.004 at two places is -0.0 here, which is not below zero, so
  // no "-0.00" appears.
  if (k < 0) *--p = '-';
  const size_t length = static_cast<size_t>(end - p);
  if (length > static_cast<size_t>(width)) return std::string(static_cast<size_t>(width), '*');
  std::string out(static_cast<size_t>(width) - length, ' ');
  out.append(p, length);
  return out;
}

}  // namespace

// Not finite gives 0. For 1.005 at two places: 100.49999999999999 rounds to 101, giving 1.01.
double roundTo(double v, int decimals) {
  if (!std::isfinite(v)) return 0;
  double p = pow10(decimals);
  return roundScaled(v * p) / p;
}

int64_t toCents(double amount) {
  if (!std::isfinite(amount)) return 0;
  return static_cast<int64_t>(roundScaled(amount * 100.0));
}

// The step is taken in cents, and a zero step gives false. An amount finer than a cent also gives
// false: 1.505 scales to 150.5, which is 0.5 off a whole cent. For 1.50 with step 0.25, 150 % 25
// is 0, so the result is true.
bool isMultipleOf(double amount, double step) {
  int64_t s = toCents(step);
  if (s == 0 || !std::isfinite(amount)) return false;
  double scaled = amount * 100.0;
  if (std::fabs(scaled - roundScaled(scaled)) > 1e-6 * (1 + std::fabs(scaled))) return false;  // finer than a cent
  return toCents(amount) % s == 0;
}

std::string numberText(double v, int width, int decimals) {
  if (width < 0) width = 10;
  if (decimals < 0) decimals = 0;
  if (!std::isfinite(v)) return std::string(static_cast<size_t>(width), '*');
  // Above 15 places, or for a scaled value of 1e15 or more, the printf path below is used.
  if (decimals <= 15) {
    // The rounded value as a whole number of its last places: below 1e15 it is exact, and the
    // quotient printf would be given prints as its digits.
    const double k = roundScaled(v * pow10(decimals));
    if (std::fabs(k) < 1e15) return scaledText(k, width, decimals);
  }
  double r = roundTo(v, decimals);
  if (r == 0) r = 0;  // no "-0"
  char buf[400];
  std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, r);
  std::string s(buf);
  if (static_cast<int>(s.size()) > width) return std::string(static_cast<size_t>(width), '*');
  return s;
}

// Digits build up in a double. "  -12.50x" gives -12.5 with 2 decimals. A text with no digit at
// all, such as "-.", gives 0 with 0 decimals.
double textToNumber(std::string_view s, int* decimals) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) { neg = s[i] == '-'; ++i; }
  double whole = 0;
  int dec = 0;
  bool any = false;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') { whole = whole * 10 + (s[i] - '0'); ++i; any = true; }
  if (i < s.size() && s[i] == '.') {
    ++i;
    double frac = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') { frac = frac * 10 + (s[i] - '0'); ++dec; ++i; any = true; }
    whole += frac / pow10(dec);
  }
  if (decimals) *decimals = any ? dec : 0;
  if (!any) return 0;
  return neg ? -whole : whole;
}

// The whole part holds at most 15 digits and two decimals are appended, so the result stays below
// 10^17 and fits in int64_t. A missing decimal is made up by the last loop, so "12.5" gives 1250.
// A blank text or a lone sign gives true with 0. Only the final line writes `cents`.
bool textToCents(std::string_view s, int64_t& cents) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) { neg = s[i] == '-'; ++i; }
  int64_t whole = 0;
  for (int digits = 0; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    if (++digits > 15) return false;
    whole = whole * 10 + (s[i] - '0');
  }
  int dec = 0;
  if (i < s.size() && s[i] == '.')
    for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++dec) {
      if (dec == 2) return false;
      whole = whole * 10 + (s[i] - '0');
    }
  for (; dec < 2; ++dec) whole *= 10;
  cents = neg ? -whole : whole;
  return true;
}

double truncate(double v) { return std::isfinite(v) ? std::trunc(v) : 0; }

double divide(double a, double b) { return b == 0 ? 0 : a / b; }

// The "@" functions run up to the first blank, and a Z in them blanks a zero. "@Z 999" leaves the
// picture "999". A picture with no blank, such as "@Z", leaves nothing and falls back to
// numberText at width 10 with no decimals.
std::string pictureNumber(double v, std::string_view picture) {
  bool blankZero = false;
  if (picture.size() >= 2 && picture[0] == '@') {
    size_t sp = picture.find(' ');
    std::string_view fn = picture.substr(1, sp == std::string_view::npos ? picture.size() - 1 : sp - 1);
    for (char c : fn) if (c == 'Z' || c == 'z') blankZero = true;
    picture = sp == std::string_view::npos ? std::string_view() : picture.substr(sp + 1);
  }
  if (picture.empty()) return numberText(v, -1, 0);

  size_t point = picture.find('.');
  int intSlots = 0, decSlots = 0;
  // Digit places after the point count as decimals, the rest as whole places: "9999,999.99" has 7
  // and 2.
  for (size_t i = 0; i < picture.size(); ++i) {
    char c = picture[i];
    if (c == '9' || c == '#') (point != std::string_view::npos && i > point) ? ++decSlots : ++intSlots;
  }
  std::string out(picture);
  if (blankZero && roundTo(v, decSlots) == 0) return std::string(picture.size(), ' ');

  double r = roundTo(std::fabs(v), decSlots);
  bool neg = v < 0 && r != 0;
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", decSlots, r);
  std::string digits(buf);
  std::string intDigits = digits.substr(0, digits.find('.'));
  std::string decDigits = decSlots > 0 ? digits.substr(digits.find('.') + 1) : "";
  // A minus sign needs a whole digit place of its own. A value whose digits plus sign exceed the
  // places turns every digit place into '*' and keeps the other characters.
  int need = static_cast<int>(intDigits.size()) + (neg ? 1 : 0);

  if (need > intSlots) {
    for (char& c : out)
      if (c == '9' || c == '#') c = '*';
    return out;
  }
  // decimals: left to right after the point
  size_t di = 0;
  for (size_t i = point == std::string_view::npos ? out.size() : point + 1; i < out.size(); ++i)
    if (out[i] == '9' || out[i] == '#') out[i] = di < decDigits.size() ? decDigits[di++] : '0';
  // whole part: right to left from the point
  size_t end = point == std::string_view::npos ? out.size() : point;
  int k = static_cast<int>(intDigits.size()) - 1;
  bool signPlaced = !neg;
  // Whole digits fill right to left, then '-' takes the next free place, then blanks. A comma
  // stays only while digits remain to its left. For -12.5 under "9999,999.99" this gives "
  // -12.50".
  for (size_t j = end; j-- > 0;) {
    char c = out[j];
    if (c == '9' || c == '#') {
      if (k >= 0) out[j] = intDigits[static_cast<size_t>(k--)];
      else if (!signPlaced) { out[j] = '-'; signPlaced = true; }
      else out[j] = ' ';
    } else if (c == ',') {
      out[j] = k >= 0 ? ',' : ' ';
    }
  }
  return out;
}

}  // namespace rt
