// The number texts of the printed lists.
#include "lists/listtexts.h"

#include "runtime/value/number.h"
#include "runtime/value/text.h"

namespace lists {

void Sum::add(double amount) {
  cents += rt::toCents(amount);
  decimals = true;
}

void Sum::add(const Sum& other) {
  cents += other.cents;
  decimals = decimals || other.decimals;
}

std::string amountText(double amount) { return rt::trim(rt::numberText(amount, 12, 2)); }

std::string sumText(const Sum& sum) {
  if (!sum.decimals) return rt::trim(rt::numberText(sum.value(), 12, 0));
  return amountText(sum.value());
}

std::string wholeText(const Sum& sum) {
  // Halves upward: whole cents plus 50, divided down to whole units.
  int64_t units = sum.cents >= 0 ? (sum.cents + 50) / 100 : -((-sum.cents + 49) / 100);
  return std::to_string(units);
}

}  // namespace lists
