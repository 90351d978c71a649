/*
 * Formats numbers and amounts for printed pages and receipts. The widened texts fall back to a
 * 30-column rendering stripped of its leading blanks whenever the requested width overflows into
 * asterisks. groupedAmount splits an amount's cents into a whole part and a fraction, groups the
 * whole digits with "." and pads the result toward nine columns. pageCountText divides and rounds
 * any partial page up.
 */
#include "shell/numbertexts.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "runtime/value/number.h"

namespace shell {

std::string widenedNumber(double number, int width, int decimals) {
  const std::string t = rt::numberText(number, width, decimals);
  // An overflowing width shows as '*' in the text; the number is then rendered at 30 columns and
  // its leading blanks are removed, so the result is longer than `width` instead.
  if (t.find('*') == std::string::npos) return t;
  std::string full = rt::numberText(number, 30, decimals);
  full.erase(0, full.find_first_not_of(' '));
  return full;
}
std::string widenedAmount(rt::Money amount, int width, int decimals) {
  const std::string t = amount.text(width, decimals);
  if (t.find('*') == std::string::npos) return t;
  std::string full = amount.text(30, decimals);
  full.erase(0, full.find_first_not_of(' '));
  return full;
}

namespace {

// The digits of a whole amount with "." after every group of three from the right, for 4 to 9
// characters; any other length is left as it is.
std::string grouped(const std::string& digits) {
  size_t len = digits.size();
  // For example, "12345" becomes "12" + "." + "345"; seven to nine digits get two dots the same
  // way.
  if (len >= 4 && len <= 6) return digits.substr(0, len - 3) + "." + digits.substr(len - 3);
  if (len >= 7 && len <= 9) {
    return digits.substr(0, len - 6) + "." + digits.substr(len - 6, 3) + "." + digits.substr(len - 3);
  }
  return digits;
}

std::string blanksBefore(size_t length) { return std::string(length < 9 ? 9 - length : 0, ' '); }

}  // namespace

int centringOffset(std::string_view text, int width) {
  return (width - static_cast<int>(text.size())) / 2;
}

std::string groupedAmount(rt::Money amount) {
  const int64_t cents = amount.cents();
  std::string whole = std::to_string(cents / 100);
  // Integer division truncates toward zero, so -50 cents would give "0". Forcing "-0" keeps the
  // sign, giving "-0,50".
  if (cents < 0 && cents > -100) whole = "-0";
  // The absolute value keeps the fraction positive for negative amounts: -1250 cents gives whole
  // "-12" and fraction 50.
  int64_t fraction = std::llabs(cents % 100);
  if (fraction == 0) return blanksBefore(whole.size()) + grouped(whole);
  char decimals[4];
  std::snprintf(decimals, sizeof decimals, "%02d", static_cast<int>(fraction));
  // The 3 counts the comma and two decimals: for 123450 cents, "1234" plus 3 is 7, so two blanks
  // come before "1.234,50".
  return blanksBefore(whole.size() + 3) + grouped(whole) + "," + decimals;
}

std::string pageCountText(double lines, double perPage) {
  // !(perPage > 0) also catches a NaN page size; an infinite or NaN line count likewise gives "0".
  if (!(perPage > 0) || !std::isfinite(lines)) return "0";
  double quotient = lines / perPage;
  double pages = std::trunc(quotient);
  // A partial page counts as a whole one: 101 / 50 = 2.02 truncates to 2, and then becomes 3.
  if (pages != quotient) pages += 1;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", pages);
  return buf;
}

}  // namespace shell
