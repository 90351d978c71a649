// The standard functions that the program's stored texts call: printer codes (CHR), key texts
// (STR, SUBS, DTOC, DTON, NTOS, IHORA).
#include <algorithm>
#include <charconv>
#include <cmath>

#include "runtime/expr/functions.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/expr/whole.h"
#include "runtime/value/error.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"

namespace rt::expr {

namespace {

// A width or count argument; over the longest text it is refused.
int widthArg(const Value& v, const char* function) {
  int w = wholeNumber(v.asNumber());
  if (w > static_cast<int>(kMaxTextLength)) throw Error("Argumento incorrecto", function);
  return w;
}

Value chr(std::span<const Value> a) {
  int n = wholeNumber(a[0].asNumber()) % 256;
  if (n < 0) n += 256;
  return Value::text(std::string(1, static_cast<char>(n)));
}

// STR(n): width 10 with the number's own decimals; STR(n, w): rounded to a whole number;
// STR(n, w, d): d decimals. A number that does not fit gives asterisks.
Value str(std::span<const Value> a) {
  const Value& n = a[0];
  int width = a.size() > 1 ? widthArg(a[1], "STR") : 10;
  int decimals = a.size() > 2 ? wholeNumber(a[2].asNumber()) : (a.size() > 1 ? 0 : n.decimals());
  if (width > 255) throw Error("Argumento incorrecto", "STR");
  width = std::max(width, 0);
  decimals = std::clamp(decimals, 0, 15);
  double v = n.asNumber();
  if (decimals == 0 && std::fabs(v) < 1e15 && v == std::trunc(v)) {  // whole numbers: no formatting
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
    size_t len = static_cast<size_t>(r.ptr - buf);
    if (len > static_cast<size_t>(width)) return Value::text(std::string(static_cast<size_t>(width), '*'));
    std::string out(static_cast<size_t>(width) - len, ' ');
    out.append(buf, len);
    return Value::text(std::move(out));
  }
  return Value::text(numberText(v, width, decimals));
}

// SUBS(text, start [, length]): 1-based; a start of 0 counts as 1, a negative one counts from
// the end; a negative length gives "".
Value subs(std::span<const Value> a) {
  int start = wholeNumber(a[1].asNumber());
  if (a.size() < 3) return Value::text(substr(a[0].asText(), start));
  int length = wholeNumber(a[2].asNumber());
  if (length <= 0) return Value::text("");
  return Value::text(substr(a[0].asText(), start, length));
}

Value dtoc(std::span<const Value> a) { return Value::text(a[0].asDate().dmy()); }

Value dton(std::span<const Value> a) { return Value::text(DTON(a[0].asDate())); }

Value ntos(std::span<const Value> a) {
  return Value::text(NTOS(a[0].asNumber(), widthArg(a[1], "NTOS"), a[0].decimals()));
}

Value ihora(std::span<const Value> a) { return Value::text(IHORA(a[0].asText())); }

}  // namespace

const Functions& Functions::standard() {
  static const Functions kStandard = [] {
    Functions f;
    f.add("CHR", "N", 1, Type::Text, chr);
    f.add("STR", "NNN", 1, Type::Text, str);
    f.add("SUBS", "CNN", 2, Type::Text, subs);
    f.add("SUBSTR", "CNN", 2, Type::Text, subs);
    f.add("DTOC", "D", 1, Type::Text, dtoc);
    f.add("DTON", "D", 1, Type::Text, dton);
    f.add("NTOS", "NN", 2, Type::Text, ntos);
    f.add("IHORA", "C", 1, Type::Text, ihora);
    return f;
  }();
  return kStandard;
}

}  // namespace rt::expr
