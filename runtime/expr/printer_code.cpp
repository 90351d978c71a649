#include "runtime/expr/printer_code.h"

#include "runtime/expr/expression.h"
#include "runtime/value/error.h"

namespace rt::expr {

std::string printerCodeBytes(std::string_view codeText, const Functions& functions, const Scope& scope) {
  if (codeText.find_first_not_of(' ') == std::string_view::npos) return {};
  Value v = Expression::compile(codeText, functions, scope).eval(scope);
  if (!v.isText()) throw Error("Tipos de dato que no concuerdan", std::string(codeText));
  return v.asText();
}

}  // namespace rt::expr
