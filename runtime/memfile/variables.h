// The named variables of a running program: one registry per session, names case-insensitive,
// each holding a value of any type. A name never assigned reads as logical false.
#pragma once
#include <map>
#include <string>
#include <string_view>

#include "runtime/value/value.h"

namespace rt {

class Variables {
 public:
  using Map = std::map<std::string, Value>;  // keyed by the upper-case name

  // The value of `name`; logical false when it was never assigned (or was erased).
  Value get(std::string_view name) const;
  // Assigns `name`, creating it when new; the value's type may differ from the previous one.
  void set(std::string_view name, Value value);
  // True when `name` has been assigned and not erased since.
  bool has(std::string_view name) const;
  // Forgets `name`; nothing happens when it does not exist.
  void erase(std::string_view name);
  size_t size() const { return values_.size(); }

  // Iteration in name order over (upper-case name, value) pairs.
  Map::const_iterator begin() const { return values_.begin(); }
  Map::const_iterator end() const { return values_.end(); }

  // The registry's form of a name: upper case (a-z only; other bytes unchanged).
  static std::string key(std::string_view name);

 private:
  Map values_;
};

}  // namespace rt
