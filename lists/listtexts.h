// The number texts of the printed lists: an amount with its two decimals, a column total that has
// decimals only once an amount was added to it, and a total as a whole number.
#pragma once
#include <cstdint>
#include <string>

#include "runtime/value/money.h"

namespace lists {

// A column or page total kept in cents. It starts as the whole number 0 and takes the two
// decimals of the first amount added to it.
struct Sum {
  int64_t cents = 0;
  bool decimals = false;
  void add(rt::Money amount);
  void add(const Sum& other);
  rt::Money value() const { return rt::Money::ofCents(cents); }
};

// An amount as text without leading blanks, two decimals ("12.50").
std::string amountText(rt::Money amount);
// The total as text: "0" while nothing was added, else with its two decimals.
std::string sumText(const Sum& sum);
// The total taken to the nearest whole number (halves upward), without leading blanks.
std::string wholeText(const Sum& sum);

}  // namespace lists
