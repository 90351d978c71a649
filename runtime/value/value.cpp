/*
 * Builds the blank of each type and compares values. For a value that is not text, asText returns
 * a static empty string, so the reference it gives stays valid.
 */
#include "runtime/value/value.h"

#include <cmath>

namespace rt {

Value Value::blank(Type t) {
  switch (t) {
    case Type::Text: return text("");
    case Type::Number: return number(0);
    case Type::Date: return date(Date());
    case Type::Logical: break;
  }
  return logical(false);
}

const std::string& Value::asText() const {
  static const std::string empty;
  return type_ == Type::Text ? text_ : empty;
}

bool Value::identical(const Value& o) const {
  if (type_ != o.type_) return false;
  switch (type_) {
    case Type::Text: return text_ == o.text_;
    // Numbers closer than 1e-6 count as identical, whatever their counts of decimals.
    case Type::Number: return std::fabs(num_ - o.num_) < 1e-6;
    case Type::Date: return date_ == o.date_;
    case Type::Logical: return log_ == o.log_;
  }
  return false;
}

}  // namespace rt
