#include "runtime/expr/printer_code.h"

#include <optional>
#include <string>
#include <unordered_map>

#include "runtime/expr/expression.h"
#include "runtime/value/error.h"

namespace rt::expr {

namespace {

// The bytes of the printer code texts that name nothing (literals and the standard functions,
// which look at nothing but their arguments): the same text always gives the same bytes, so each
// is compiled and evaluated once per thread. A text that names something, or does not compile
// without names, is kept as such (no bytes) and goes the whole way each time.
class ConstantCodes {
 public:
  // The entry of `text`: its bytes, or nullopt for a text evaluated each time.
  const std::optional<std::string>& of(std::string_view text, const Functions& functions) {
    const std::string key(text);
    if (auto it = kept_.find(key); it != kept_.end()) return it->second;
    if (kept_.size() >= kMostKept) kept_.clear();  // a few codes are in use at a time
    return kept_.emplace(key, bytesOf(text, functions)).first->second;
  }

 private:
  static constexpr size_t kMostKept = 64;

  static std::optional<std::string> bytesOf(std::string_view text, const Functions& functions) {
    const NoNames none;
    Value v;
    try {
      v = Expression::compile(text, functions, none).eval(none);
    } catch (const Error&) {
      return std::nullopt;  // a name, or a fault: the whole way tells it as ever
    }
    if (!v.isText()) return std::nullopt;
    return v.asText();
  }

  std::unordered_map<std::string, std::optional<std::string>> kept_;
};

ConstantCodes& constantCodes() {
  thread_local ConstantCodes constants;
  return constants;
}

}  // namespace

std::string printerCodeBytes(std::string_view codeText, const Functions& functions, const Scope& scope) {
  if (codeText.find_first_not_of(' ') == std::string_view::npos) return {};
  if (&functions == &Functions::standard()) {
    if (const std::optional<std::string>& bytes = constantCodes().of(codeText, functions)) return *bytes;
  }
  Value v = Expression::compile(codeText, functions, scope).eval(scope);
  if (!v.isText()) throw Error("Tipos de dato que no concuerdan", std::string(codeText));
  return v.asText();
}

bool printerCodeIsConstant(std::string_view codeText, const Functions& functions) {
  if (codeText.find_first_not_of(' ') == std::string_view::npos) return true;
  return &functions == &Functions::standard() && constantCodes().of(codeText, functions).has_value();
}

}  // namespace rt::expr
