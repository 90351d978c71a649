/*
 * Decides the type and computes the value of each binary operator. binaryResultType is the one
 * table of which operand types an operator takes and what it yields. applyBinary checks that table
 * first, then either runs the three-way compare for the comparison operators or does the
 * arithmetic, text joining or date shifting itself. Numbers carry a count of decimals, and each
 * arithmetic result derives its count from its operands. Date results go through shiftDate, which
 * keeps the julian day between 1 and lastJulian().
 */
#include "runtime/expr/operators.h"

#include <algorithm>
#include <cmath>

#include "runtime/expr/functions.h"
#include "runtime/expr/whole.h"
#include "runtime/value/error.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"

namespace rt::expr {

namespace {

// The last day a date may reach (31/12/9999); date arithmetic beyond it is refused.
int32_t lastJulian() {
  // The function-local static is built on the first call only; later calls return the stored
  // julian number.
  static const int32_t jd = Date::fromYmd(9999, 12, 31).julian();
  return jd;
}

bool isComparison(Tok op) {
  return op == Tok::Eq || op == Tok::ExactEq || op == Tok::NotEq || op == Tok::Less ||
         op == Tok::LessEq || op == Tok::Greater || op == Tok::GreaterEq;
}

[[noreturn]] void mismatch(Tok op) { throw Error("Tipos de dato que no concuerdan", operatorText(op)); }

// Three-way comparison. Texts: equal when `l` begins with `r` (the "=" rule), otherwise byte by
// byte (a shorter text that the other begins with comes first). Numbers to a billionth of their
// size, so that sums of amounts compare as written.
int compare(const Value& l, const Value& r) {
  switch (l.type()) {
    case Type::Text: {
      if (textEquals(l.asText(), r.asText())) return 0;
      int c = l.asText().compare(r.asText());
      return c < 0 ? -1 : 1;
    }
    case Type::Number: {
      double a = l.asNumber(), b = r.asNumber();
      // The tolerance scales with the larger operand: for 1000 and 1000.0000005 it is 1e-6, the
      // difference is 5e-7, and the result is 0.
      double eps = 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
      if (std::fabs(a - b) <= eps) return 0;
      return a < b ? -1 : 1;
    }
    case Type::Date: return l.asDate() < r.asDate() ? -1 : (l.asDate() == r.asDate() ? 0 : 1);
    case Type::Logical: return static_cast<int>(l.asLogical()) - static_cast<int>(r.asLogical());
  }
  return 0;
}

Value shiftDate(Date d, double days, Tok op) {
  // An empty date stays empty whatever the number of days.
  if (d.empty()) return Value::date(d);
  // The days are cut to a whole number, so 1.7 adds 1 and -1.7 subtracts 1; the sum is widened to
  // 64 bits before the range check.
  int64_t jd = static_cast<int64_t>(d.julian()) + wholeNumber(days);
  if (jd < 1 || jd > lastJulian()) throw Error("Fecha fuera de rango", operatorText(op));
  return Value::date(Date::fromJulian(static_cast<int32_t>(jd)));
}

}  // namespace

const char* operatorText(Tok op) {
  switch (op) {
    case Tok::Plus: return "+";
    case Tok::Minus: return "-";
    case Tok::Star: return "*";
    case Tok::Slash: return "/";
    case Tok::Eq: return "=";
    case Tok::ExactEq: return "==";
    case Tok::NotEq: return "<>";
    case Tok::Less: return "<";
    case Tok::LessEq: return "<=";
    case Tok::Greater: return ">";
    case Tok::GreaterEq: return ">=";
    case Tok::And: return ".AND.";
    case Tok::Or: return ".OR.";
    case Tok::Not: return ".NOT.";
    // Tokens that are not operators get "?".
    default: return "?";
  }
}

std::optional<Type> binaryResultType(Tok op, Type l, Type r) {
  // Every comparison takes two operands of the same type, of any type, and yields a logical.
  if (isComparison(op)) return l == r ? std::optional<Type>(Type::Logical) : std::nullopt;
  switch (op) {
    case Tok::Plus:
      if (l == r && (l == Type::Number || l == Type::Text)) return l;
      if ((l == Type::Date && r == Type::Number) || (l == Type::Number && r == Type::Date)) return Type::Date;
      return std::nullopt;
    case Tok::Minus:
      if (l == Type::Number && r == Type::Number) return Type::Number;
      if (l == Type::Date && r == Type::Number) return Type::Date;
      if (l == Type::Date && r == Type::Date) return Type::Number;
      return std::nullopt;
    case Tok::Star:
    case Tok::Slash:
      if (l == Type::Number && r == Type::Number) return Type::Number;
      return std::nullopt;
    case Tok::And:
    case Tok::Or:
      if (l == Type::Logical && r == Type::Logical) return Type::Logical;
      return std::nullopt;
    default: return std::nullopt;
  }
}

Value applyBinary(Tok op, const Value& l, const Value& r) {
  if (!binaryResultType(op, l.type(), r.type())) mismatch(op);
  if (isComparison(op)) {
    // For texts, == asks for full equality and skips the rule compare() applies; for other types
    // == behaves like = (numbers still use the tolerance).
    if (l.isText() && op == Tok::ExactEq) return Value::logical(l.asText() == r.asText());
    int c = compare(l, r);
    switch (op) {
      case Tok::Eq:
      case Tok::ExactEq: return Value::logical(c == 0);
      case Tok::NotEq: return Value::logical(c != 0);
      case Tok::Less: return Value::logical(c < 0);
      case Tok::LessEq: return Value::logical(c <= 0);
      case Tok::Greater: return Value::logical(c > 0);
      default: return Value::logical(c >= 0);
    }
  }
  double a = l.asNumber(), b = r.asNumber();
  int dl = l.decimals(), dr = r.decimals();
  switch (op) {
    case Tok::Plus:
      if (l.isText()) {
        if (l.asText().size() + r.asText().size() > kMaxTextLength) throw Error("Texto demasiado largo", "+");
        return Value::text(l.asText() + r.asText());
      }
      if (l.isDate()) return shiftDate(l.asDate(), b, op);
      // With the date on the right, the left number is the count of days.
      if (r.isDate()) return shiftDate(r.asDate(), a, op);
      return Value::number(a + b, std::max(dl, dr));
    case Tok::Minus:
      if (l.isDate() && r.isDate()) return Value::number(l.asDate() - r.asDate());
      if (l.isDate()) return shiftDate(l.asDate(), -b, op);
      return Value::number(a - b, std::max(dl, dr));
    // Decimals add up and are capped at 15: 2 and 3 decimals give 5.
    case Tok::Star: return Value::number(a * b, std::min(dl + dr, 15));
    // A quotient keeps at least 2 decimals, so 7/2 with whole operands is stored with 2.
    case Tok::Slash: return Value::number(divide(a, b), std::max({dl, dr, 2}));
    // .AND. and .OR. pass the type check but are refused here.
    default: mismatch(op);
  }
}

}  // namespace rt::expr
