#include "runtime/expr/scope.h"

namespace rt::expr {

// Slots of the first scope become even numbers, those of the second odd ones.

std::optional<Binding> LayeredScope::bind(std::string_view upperName) const {
  if (auto b = first_.bind(upperName)) {
    b->slot = b->slot * 2;
    return b;
  }
  if (first_.lookup(upperName)) return std::nullopt;  // the first scope knows it by name only
  if (auto b = second_.bind(upperName)) {
    b->slot = b->slot * 2 + 1;
    return b;
  }
  return std::nullopt;
}

Value LayeredScope::value(int slot) const {
  return slot % 2 == 0 ? first_.value(slot / 2) : second_.value(slot / 2);
}

void LayeredScope::appendText(int slot, std::string& out) const {
  if (slot % 2 == 0)
    first_.appendText(slot / 2, out);
  else
    second_.appendText(slot / 2, out);
}

std::optional<Value> LayeredScope::lookup(std::string_view upperName) const {
  if (auto v = first_.lookup(upperName)) return v;
  return second_.lookup(upperName);
}

}  // namespace rt::expr
