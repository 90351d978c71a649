#include "runtime/expr/keyfuncs.h"

#include <charconv>
#include <cmath>

#include "runtime/value/number.h"
#include "runtime/value/text.h"

namespace rt::expr {

namespace {

// The digits of a whole number written without decimals, or false when `number` is not a whole
// number small enough for the quick path (the general conversion then writes it).
bool wholeDigits(double number, int decimals, std::string& out) {
  if (decimals != 0 || !(std::fabs(number) < 1e15) || number != std::trunc(number)) return false;
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(number));
  out.assign(buf, r.ptr);
  if (out == "-0") out = "0";
  return true;
}

}  // namespace

std::string NTOS(double number, int width, int decimals) {
  std::string text;
  if (!wholeDigits(number, decimals, text)) text = trimLeft(numberText(number, 40, decimals));
  int fill = width - static_cast<int>(text.size());
  if (fill <= 0) return text;
  return std::string(static_cast<size_t>(fill), '0') + text;
}

std::string DTON(Date date) { return date.ymdText(); }

std::string IHORA(std::string_view time) { return substr(time, 6, 1) + substr(time, 1, 5); }

}  // namespace rt::expr
