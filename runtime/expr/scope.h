// The names an expression can read: the fields of the current record and the named variables,
// reached through this interface so that the language knows neither work areas nor variables.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "runtime/value/value.h"

namespace rt::expr {

// A name bound once at compile time: the slot to read it by, and its type when that never changes
// (a field's type is fixed; a variable's may change, so a variable is bound without one).
struct Binding {
  int slot = 0;  // 0 or more
  std::optional<Type> type;
};

class Scope {
 public:
  virtual ~Scope() = default;

  // Compile time: a binding for `upperName` when this scope hands out slots; nullopt otherwise,
  // and the name is then looked up by lookup() at every evaluation.
  virtual std::optional<Binding> bind(std::string_view upperName) const {
    (void)upperName;
    return std::nullopt;
  }
  // The current value of a slot that bind() handed out.
  virtual Value value(int slot) const {
    (void)slot;
    return Value();
  }
  // Appends the current text of a slot bound with the type Text to `out` (a copy-free path for
  // keys built by joining fields); the default appends value(slot).
  virtual void appendText(int slot, std::string& out) const { out += value(slot).asText(); }
  // The value of a name (upper case), or nullopt when this scope does not know it.
  virtual std::optional<Value> lookup(std::string_view upperName) const = 0;
};

// A scope that knows no names (texts made only of literals and function calls).
class NoNames final : public Scope {
 public:
  std::optional<Value> lookup(std::string_view) const override { return std::nullopt; }
};

// Two scopes asked in order: the fields of the current work area first, then the variables.
// Both must outlive this object.
class LayeredScope final : public Scope {
 public:
  LayeredScope(const Scope& first, const Scope& second) : first_(first), second_(second) {}
  std::optional<Binding> bind(std::string_view upperName) const override;
  Value value(int slot) const override;
  void appendText(int slot, std::string& out) const override;
  std::optional<Value> lookup(std::string_view upperName) const override;

 private:
  const Scope& first_;
  const Scope& second_;
};

}  // namespace rt::expr
