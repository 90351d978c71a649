// One field of a form: a screen position, the value it edits (through a getter and a setter, so
// that it may sit over a named variable or a field of a table), its picture and validity condition.
#pragma once
#include <functional>
#include <string>

#include "runtime/value/value.h"

namespace rt::forms {

class Field {
 public:
  using Getter = std::function<Value()>;
  using Setter = std::function<void(const Value&)>;
  using Check = std::function<bool()>;

  // A field at row, col editing what `get` reads and `set` writes; `name` is the variable's name
  // as the program knows it. `valid` (optional) is asked when the field is left by any key but
  // Esc and must hold before the field can be left; it reads the value through the variable.
  Field(int row, int col, std::string name, Getter get, Setter set, std::string picture = "",
        Check valid = {});
  // A field over a value held by the caller (which must outlive the field).
  static Field over(int row, int col, std::string name, Value& var, std::string picture = "",
                    Check valid = {});

  int row() const { return row_; }
  int col() const { return col_; }
  const std::string& name() const { return name_; }
  const std::string& picture() const { return picture_; }
  Value get() const { return get_ ? get_() : Value(); }
  void set(const Value& v) const { if (set_) set_(v); }
  // True when there is no validity condition or when it holds now.
  bool valid() const { return !valid_ || valid_(); }

 private:
  int row_;
  int col_;
  std::string name_;
  Getter get_;
  Setter set_;
  std::string picture_;
  Check valid_;
};

}  // namespace rt::forms
