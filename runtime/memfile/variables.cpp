// The registry of named variables.
#include "runtime/memfile/variables.h"

#include "runtime/value/text.h"

namespace rt {

// Every lookup goes through key, so "abc" and "ABC" reach the same entry.
std::string Variables::key(std::string_view name) { return upper(name); }

Value Variables::get(std::string_view name) const {
  auto it = values_.find(key(name));
  return it == values_.end() ? Value() : it->second;
}

void Variables::set(std::string_view name, Value value) {
  // insert_or_assign replaces an existing value even when its type differs.
  values_.insert_or_assign(key(name), std::move(value));
}

bool Variables::has(std::string_view name) const { return values_.count(key(name)) != 0; }

void Variables::erase(std::string_view name) { values_.erase(key(name)); }

}  // namespace rt
