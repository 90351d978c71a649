// Field values to and from record bytes.
#include "runtime/dbf/codec.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "runtime/value/number.h"

namespace rt::dbf {

namespace {

// Writes the whole number `u` (negative when `negative`) of units of the field's last decimal
// place right-aligned in `width` bytes at `out`, its last `decimals` digits after the point, as
// numberText() writes the value; false (nothing written) when it does not fit.
bool writeUnits(unsigned long long u, bool negative, size_t width, int decimals, char* out) {
  char digits[40];
  size_t len = 0;  // written backwards
  for (int d = 0; d < decimals; ++d, u /= 10) digits[len++] = static_cast<char>('0' + u % 10);
  if (decimals > 0) digits[len++] = '.';
  do {
    digits[len++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (negative) digits[len++] = '-';
  if (len > width) return false;
  std::memset(out, ' ', width - len);
  for (size_t i = 0; i < len; ++i) out[width - 1 - i] = digits[i];
  return true;
}

const double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The digits numberText() would give for `v` in `width` with `decimals`, without going through
// printf: the value is rounded as everywhere (roundTo), then written as a whole number of its
// smallest unit. False when it does not fit or is beyond exact integers (the caller falls back).
bool numberDigits(double v, size_t width, int decimals, char* out) {
  if (decimals < 0 || decimals > 15) return false;
  double scaled = roundTo(v, decimals) * kScale[decimals];
  if (!(std::fabs(scaled) < 1e15)) return false;
  long long n = std::llround(scaled);
  bool negative = n < 0;
  unsigned long long u = negative ? static_cast<unsigned long long>(-n) : static_cast<unsigned long long>(n);
  return writeUnits(u, negative, width, decimals, out);
}

}  // namespace

Type valueTypeOf(const FieldDef& field) {
  switch (field.type) {
    case 'N': return Type::Number;
    case 'D': return Type::Date;
    case 'L': return Type::Logical;
    default: return Type::Text;
  }
}

Value decodeField(const FieldDef& field, std::string_view raw) {
  switch (field.type) {
    case 'N': return Value::number(textToNumber(raw), field.decimals);
    case 'D': return Value::date(Date::fromYmdText(std::string(raw)));
    case 'L': {
      char c = raw.empty() ? ' ' : raw[0];
      return Value::logical(c == 'T' || c == 't' || c == 'Y' || c == 'y');
    }
    default: return Value::text(std::string(raw));
  }
}

Money decodeAmount(const FieldDef& field, std::string_view raw) {
  if (field.type != 'N') return Money();
  if (std::optional<Money> exact = Money::parse(raw)) return *exact;
  return Money::nearest(textToNumber(raw));
}

void encodeAmount(const FieldDef& field, Money amount, char* out) {
  if (!encodeUnits(field, amount.cents(), 2, out)) encodeField(field, Value::number(amount.number(), 2), out);
}

bool encodeUnits(const FieldDef& field, int64_t units, int scale, char* out) {
  if (field.type != 'N' || scale < 0 || field.decimals < scale || field.decimals > 15) return false;
  // The value in units of the field's last decimal place: no rounding, only zeros added. Up to 13
  // digits roundTo() leaves every whole number of units as it is; beyond, its allowance for binary
  // noise grows with the value and may carry a whole unit, so such values keep encodeField's way.
  constexpr long long kExactUnits = 10000000000000LL;  // 1e13
  long long n = units;
  if (n <= -kExactUnits || n >= kExactUnits) return false;
  for (int d = scale; d < field.decimals; ++d) {
    if (n <= -kExactUnits / 10 || n >= kExactUnits / 10) return false;
    n *= 10;
  }
  const bool negative = n < 0;
  const unsigned long long u = negative ? static_cast<unsigned long long>(-n) : static_cast<unsigned long long>(n);
  return writeUnits(u, negative, static_cast<size_t>(field.length), field.decimals, out);
}

namespace {

// Writes the number `v` into the field's bytes at `out` as encodeField does; false (`out` as it
// was) when it is too wide for the field.
bool writeNumber(const FieldDef& field, double v, char* out) {
  const size_t width = static_cast<size_t>(field.length);
  if (numberDigits(v, width, field.decimals, out)) return true;
  std::string s = numberText(v, field.length, field.decimals);
  if (s.size() != width || s.find('*') != std::string::npos) return false;
  std::memcpy(out, s.data(), width);
  return true;
}

}  // namespace

bool numberFits(const FieldDef& field, double v) {
  std::string bytes(static_cast<size_t>(field.length), ' ');
  return writeNumber(field, v, bytes.data());
}

void encodeField(const FieldDef& field, const Value& v, char* out) {
  const size_t width = static_cast<size_t>(field.length);
  Type want = valueTypeOf(field);
  if (v.type() != want) throw Error(texts::kDataType, field.name);
  switch (want) {
    case Type::Number: {
      if (!writeNumber(field, v.asNumber(), out)) throw Error(texts::kDataWidth, field.name);
      return;
    }
    case Type::Date: {
      std::string s = v.asDate().ymdText();
      std::memset(out, ' ', width);
      std::memcpy(out, s.data(), std::min(width, s.size()));
      return;
    }
    case Type::Logical:
      std::memset(out, ' ', width);
      out[0] = v.asLogical() ? 'T' : 'F';
      return;
    case Type::Text:
      encodeText(field, v.asText(), out);
      return;
  }
}

void encodeText(const FieldDef& field, std::string_view text, char* out) {
  if (valueTypeOf(field) != Type::Text) throw Error(texts::kDataType, field.name);
  const size_t width = static_cast<size_t>(field.length), n = std::min(width, text.size());
  std::memcpy(out, text.data(), n);
  std::memset(out + n, ' ', width - n);
}

}  // namespace rt::dbf
