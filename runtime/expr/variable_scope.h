// The named variables of a terminal as a scope of the expression language: every name is read by
// name at each evaluation, since a variable may change type between evaluations.
#pragma once
#include <optional>
#include <string_view>

#include "runtime/expr/scope.h"
#include "runtime/memfile/variables.h"

namespace rt::expr {

class VariableScope final : public Scope {
 public:
  // `vars` must outlive this object.
  explicit VariableScope(const Variables& vars) : vars_(vars) {}
  std::optional<Value> lookup(std::string_view upperName) const override {
    if (!vars_.has(upperName)) return std::nullopt;
    return vars_.get(upperName);
  }

 private:
  const Variables& vars_;
};

}  // namespace rt::expr
