// Fuzz target for the expression compiler and evaluator: any text either compiles and evaluates
// or is refused with rt::Error; nothing else may happen (no crash, no hang, no other exception).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/expr/expression.h"
#include "runtime/expr/printer_code.h"
#include "runtime/value/error.h"

namespace {

// A record of a few fields of every type, bound by slot, and two variables found by name.
class FuzzScope final : public rt::expr::Scope {
 public:
  std::optional<rt::expr::Binding> bind(std::string_view name) const override {
    for (int i = 0; i < kFields; ++i)
      if (name == names_[i]) return rt::expr::Binding{i, values_[i].type()};
    return std::nullopt;
  }
  rt::Value value(int slot) const override { return values_[slot]; }
  std::optional<rt::Value> lookup(std::string_view name) const override {
    if (name == "XMONTO") return rt::Value::number(10.5, 2);
    if (name == "VARTEXT") return rt::Value::text("ABC");
    for (int i = 0; i < kFields; ++i)
      if (name == names_[i]) return values_[i];
    return std::nullopt;
  }

 private:
  static constexpr int kFields = 6;
  const char* names_[kFields] = {"LOTERIA", "NUMERO", "FECHA", "HORA_CIERR", "ACTIVO", "VACIA"};
  rt::Value values_[kFields] = {
      rt::Value::text("LTA"), rt::Value::number(507), rt::Value::date(rt::Date::fromYmd(2024, 3, 5)),
      rt::Value::text("01:30P"), rt::Value::logical(true), rt::Value::date(rt::Date())};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const rt::expr::Functions functions = rt::expr::Functions::standard();
  static const FuzzScope scope;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    rt::expr::Expression e = rt::expr::Expression::compile(text, functions, scope);
    rt::Value v = e.eval(scope);
    if (v.isText() && e.type() == rt::Type::Text) {
      std::string out;
      e.appendText(scope, out);
      if (out != v.asText()) __builtin_trap();  // both ways of evaluating must agree
    }
  } catch (const rt::Error&) {
  }
  try {
    (void)rt::expr::printerCodeBytes(text, functions, scope);
  } catch (const rt::Error&) {
  }
  return 0;
}
