// A value of the program: text (CP437 bytes), number (with its count of decimals), date or logical.
// Fields, named variables and expressions all carry values of this one type.
#pragma once
#include <string>
#include <utility>

#include "runtime/value/date.h"

namespace rt {

enum class Type : char { Text = 'C', Number = 'N', Date = 'D', Logical = 'L' };

class Value {
 public:
  Value() : type_(Type::Logical) {}  // a named variable is false until assigned
  static Value text(std::string s) { Value v; v.type_ = Type::Text; v.text_ = std::move(s); return v; }
  static Value number(double n, int decimals = 0) {
    Value v; v.type_ = Type::Number; v.num_ = n; v.dec_ = decimals < 0 ? 0 : decimals; return v;
  }
  static Value date(Date d) { Value v; v.type_ = Type::Date; v.date_ = d; return v; }
  static Value logical(bool b) { Value v; v.type_ = Type::Logical; v.log_ = b; return v; }
  // The blank of a type: "" , 0, empty date, false.
  static Value blank(Type t);

  Type type() const { return type_; }
  bool isText() const { return type_ == Type::Text; }
  bool isNumber() const { return type_ == Type::Number; }
  bool isDate() const { return type_ == Type::Date; }
  bool isLogical() const { return type_ == Type::Logical; }

  // Each accessor gives the blank of its type when the value is of another type.
  const std::string& asText() const;
  double asNumber() const { return type_ == Type::Number ? num_ : 0; }
  int decimals() const { return type_ == Type::Number ? dec_ : 0; }
  Date asDate() const { return type_ == Type::Date ? date_ : Date(); }
  bool asLogical() const { return type_ == Type::Logical && log_; }

  // Same type and same content (texts byte for byte; numbers to the cent of a millionth).
  bool identical(const Value& other) const;

 private:
  Type type_;
  std::string text_;
  double num_ = 0;
  int dec_ = 0;
  Date date_;
  bool log_ = false;
};

}  // namespace rt
