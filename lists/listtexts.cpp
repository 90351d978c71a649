// The number texts of the printed lists.
#include "lists/listtexts.h"

#include "runtime/value/text.h"

namespace lists {

void Sum::add(rt::Money amount) {
  cents += amount.cents();
  decimals = true;
}

void Sum::add(const Sum& other) {
  cents += other.cents;
  decimals = decimals || other.decimals;
}

std::string amountText(rt::Money amount) { return rt::trim(amount.text(12, 2)); }

std::string sumText(const Sum& sum) {
  if (!sum.decimals) return rt::trim(sum.value().text(12, 0));
  return amountText(sum.value());
}

std::string wholeText(const Sum& sum) {
  // Halves upward: whole cents plus 50, divided down to whole units.
  int64_t units = sum.cents >= 0 ? (sum.cents + 50) / 100 : -((-sum.cents + 49) / 100);
  return std::to_string(units);
}

}  // namespace lists
