// The fields of a work area's current record as names an index key expression can read: each
// field is bound once to a slot (its position) and read straight from the record buffer.
#pragma once
#include <string>
#include <vector>

#include "runtime/expr/scope.h"
#include "runtime/workarea/workarea.h"

namespace rt::indexorder {

class RecordScope final : public expr::Scope {
 public:
  // Binds to the field layout of the table open in `area`.
  explicit RecordScope(const WorkArea& area);

  // The area whose record buffer the next evaluation reads; it must have the same field layout.
  void attach(const WorkArea& area) const { area_ = &area; }

  std::optional<expr::Binding> bind(std::string_view upperName) const override;
  Value value(int slot) const override;
  void appendText(int slot, std::string& out) const override;
  std::optional<Value> lookup(std::string_view upperName) const override;

 private:
  mutable const WorkArea* area_;
  std::vector<size_t> offsets_;  // byte offset of each field in the record (index = slot - 1)
  std::vector<size_t> lengths_;
  std::vector<bool> plainText_;  // a 'C' field: its bytes are its text
  std::vector<bool> dateField_;  // a 'D' field of 8 bytes
};

}  // namespace rt::indexorder
