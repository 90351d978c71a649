// Scopes for the expression tests: a record whose fields are bound to slots, and variables that
// are found by name only. Both count how often they are asked.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "runtime/expr/expression.h"
#include "runtime/expr/scope.h"

namespace rt::expr::testing {

// Keeps fields in insertion order. bind hands out a field's index as its slot, together with the
// field's current type. value reads by that slot, and lookup searches by name. The two counters
// let tests tell slot reads apart from name lookups.
class FakeRecord : public Scope {
 public:
  // Replacing a field keeps its position, so slots already bound stay valid; a new name is
  // appended. Returns itself for chaining.
  FakeRecord& set(const std::string& name, Value v) {
    for (auto& f : fields_)
      if (f.first == name) { f.second = std::move(v); return *this; }
    fields_.emplace_back(name, std::move(v));
    return *this;
  }
  std::optional<Binding> bind(std::string_view name) const override {
    for (size_t i = 0; i < fields_.size(); ++i)
      if (fields_[i].first == name) return Binding{static_cast<int>(i), fields_[i].second.type()};
    return std::nullopt;
  }
  Value value(int slot) const override {
    ++slotReads;
    // at throws for a slot beyond the stored fields.
    return fields_.at(static_cast<size_t>(slot)).second;
  }
  std::optional<Value> lookup(std::string_view name) const override {
    ++nameLookups;
    for (const auto& f : fields_)
      if (f.first == name) return f.second;
    return std::nullopt;
  }
  mutable int slotReads = 0;
  mutable int nameLookups = 0;

 private:
  std::vector<std::pair<std::string, Value>> fields_;
};

// Has no bind override, so names here can only be resolved by lookup at each evaluation, never
// fixed to a slot.
class FakeVariables : public Scope {
 public:
  FakeVariables& set(const std::string& name, Value v) { vars_[name] = std::move(v); return *this; }
  void erase(const std::string& name) { vars_.erase(name); }
  std::optional<Value> lookup(std::string_view name) const override {
    ++nameLookups;
    auto it = vars_.find(std::string(name));
    if (it == vars_.end()) return std::nullopt;
    return it->second;
  }
  mutable int nameLookups = 0;

 private:
  std::map<std::string, Value> vars_;
};

// Compiles against the scope and evaluates once against the same scope.
inline Value run(std::string_view text, const Scope& scope, const Functions& fns = Functions::standard()) {
  return Expression::compile(text, fns, scope).eval(scope);
}

// With NoNames, any field or variable name in the text fails.
inline Value run(std::string_view text) { return run(text, NoNames()); }

}  // namespace rt::expr::testing
