// Amount fields read from record bytes as whole cents.
#include "runtime/dbf/centsfield.h"

#include "runtime/dbf/codec.h"
#include "runtime/value/number.h"

namespace rt::dbf {

int64_t CentsField::slowCents(const char* p, size_t n) {
  // blanks, an optional sign and digits with two decimals, read from the right
  if (n >= 4 && n <= 18 && p[n - 3] == '.' && digit(p[n - 2]) && digit(p[n - 1])) {
    int64_t v = (p[n - 2] - '0') * 10 + (p[n - 1] - '0'), scale = 100;
    size_t i = n - 3;
    for (; i > 0 && digit(p[i - 1]); --i, scale *= 10) v += (p[i - 1] - '0') * scale;
    bool neg = false;
    if (i > 0 && (p[i - 1] == '-' || p[i - 1] == '+')) neg = p[--i] == '-';
    while (i > 0 && p[i - 1] == ' ') --i;
    if (i == 0) return neg ? -v : v;
  }
  int64_t out;
  return rt::textToCents(std::string_view(p, n), out) ? out : kNotWhole;
}

double CentsField::numberAt(const FieldDef& field, const char* p) {
  return decodeField(field, std::string_view(p, static_cast<size_t>(field.length))).asNumber();
}

}  // namespace rt::dbf
