/*
 * Evaluation hands the work to the compiled root node and catches any rt::Error it throws,
 * rethrowing it with the expression text added to the subject. An expression with no root throws
 * at once.
 */
#include "runtime/expr/expression.h"

#include "runtime/expr/node.h"
#include "runtime/value/error.h"

namespace rt::expr {

namespace {

// Keeps the description and extends the subject: subject "+" with text "A+1" becomes "+ en A+1".
[[noreturn]] void rethrowWithText(const Error& err, const std::string& text) {
  throw Error(err.description(), err.subject() + " en " + text);
}

}  // namespace

Value Expression::eval(const Scope& scope) const {
  if (!root_) throw Error("Expresi\xa2n vac\xa1" "a");
  try {
    return root_->eval(scope);
  } catch (const Error& err) {
    rethrowWithText(err, text_);
  }
}

void Expression::appendText(const Scope& scope, std::string& out) const {
  if (!root_) throw Error("Expresi\xa2n vac\xa1" "a");
  try {
    root_->appendText(scope, out);
  } catch (const Error& err) {
    rethrowWithText(err, text_);
  }
}

std::optional<Type> Expression::type() const {
  return root_ ? root_->type() : std::nullopt;
}

}  // namespace rt::expr
