/*
 * Builds fields. over() turns a caller's Value into a getter and setter working through a captured
 * pointer.
 */
#include "runtime/forms/field.h"

#include <utility>

namespace rt::forms {

Field::Field(int row, int col, std::string name, Getter get, Setter set, std::string picture, Check valid)
    : row_(row), col_(col), name_(std::move(name)), get_(std::move(get)), set_(std::move(set)),
      picture_(std::move(picture)), valid_(std::move(valid)) {}

Field Field::over(int row, int col, std::string name, Value& var, std::string picture, Check valid) {
  // Only the address is captured: the field sees later changes to var, which must outlive every
  // copy.
  Value* p = &var;
  return Field(row, col, std::move(name), [p] { return *p; }, [p](const Value& v) { *p = v; },
               std::move(picture), std::move(valid));
}

}  // namespace rt::forms
