// The keys of NUM_JUGA and TIPOLOTE.
#include "store/tablekeys.h"

#include "runtime/expr/keyfuncs.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"

namespace store {
namespace {

// A one-character code field, padded to width 1, as the mode and the sign take in every key.
std::string one(const std::string& code) { return rt::padRight(code, 1); }

}  // namespace

std::string soldAmountKey(rt::Date day, double list, const std::string& lottery, const std::string& mode,
                          int number, const std::string& sign) {
  return soldAmountPrefix(day, list, rt::padRight(lottery, 3), one(mode)) + rt::expr::NTOS(number, 3) + one(sign);
}

std::string soldAmountPrefix(rt::Date day, double list, const std::string& lottery, const std::string& mode) {
  // The list is formatted ten wide with no decimals and then trimmed, so list 1 adds just "1"
  // after the date.
  std::string key = day.dmy() + rt::trim(rt::numberText(list, 10, 0));
  // Without a lottery the mode is ignored, leaving a prefix for the whole day.
  if (lottery.empty()) return key;
  key += rt::padRight(lottery, 3);
  // An empty mode stops the prefix after the three-wide lottery.
  return mode.empty() ? key : key + one(mode);
}

std::string modeKey(const std::string& lottery, const std::string& mode) {
  return rt::padRight(lottery, 3) + rt::padRight(mode, 1);
}

}  // namespace store
