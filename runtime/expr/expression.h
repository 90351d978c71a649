// An expression text compiled once and evaluated many times: index keys, printer codes, pick-list
// columns and record conditions. Only registered functions can be called.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/expr/functions.h"
#include "runtime/expr/scope.h"
#include "runtime/value/value.h"

namespace rt::expr {

class Node;

class Expression {
 public:
  Expression() = default;  // holds no text: eval() throws

  // Compiles `text`. Names are case-insensitive; each is bound through `scope` (a slot when the
  // scope hands one out, else looked up by name at every evaluation) and must be known to it now.
  // Throws rt::Error on a syntax error, an unknown name or function, a wrong count of arguments,
  // a type mismatch visible without evaluating, or nesting deeper than the language allows.
  static Expression compile(std::string_view text, const Functions& functions, const Scope& scope);

  // The value for the current contents of `scope`, which must hand out the same slots as the scope
  // given to compile() (usually it is that same object). Throws rt::Error (type mismatch, a name
  // gone, a bad argument); the message names the expression text.
  Value eval(const Scope& scope) const;
  // Appends the value of a text expression to `out` without building intermediate values where the
  // parts are known texts. Throws rt::Error as eval() does, and when the value is not a text.
  void appendText(const Scope& scope, std::string& out) const;

  // The type of every value, when compile() could tell it; nullopt when it depends on variables.
  std::optional<Type> type() const;
  const std::string& text() const { return text_; }

 private:
  std::shared_ptr<const Node> root_;
  std::string text_;
};

// How deep parentheses, calls and operators may nest, and how deep the compiled tree may grow.
inline constexpr int kMaxNesting = 64;
inline constexpr int kMaxTreeDepth = 256;

}  // namespace rt::expr
