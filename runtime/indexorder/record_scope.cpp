/*
 * Works out, once per field layout, the byte offset, length and kind of every field, so that key
 * expressions bind a field name to its position and then read values straight from the current
 * record buffer. bind and lookup resolve names through the area's field index, where 0 means no
 * such field. value decodes 8-byte date fields made of eight digits in place and otherwise lets
 * the area read the field. appendText copies a character field's raw bytes and sends every other
 * field through value.
 */
#include "runtime/indexorder/record_scope.h"

namespace rt::indexorder {

namespace {

Type typeOf(char t) {
  switch (t) {
    case 'N': return Type::Number;
    case 'D': return Type::Date;
    case 'L': return Type::Logical;
    default: return Type::Text;  // text, and foreign types read as text
  }
}

}  // namespace

RecordScope::RecordScope(const WorkArea& area) : area_(&area) {
  const int count = area.fieldCount();
  offsets_.reserve(static_cast<size_t>(count));
  lengths_.reserve(static_cast<size_t>(count));
  plainText_.reserve(static_cast<size_t>(count));
  dateField_.reserve(static_cast<size_t>(count));
  size_t off = 1;  // the deletion flag comes first
  for (int pos = 1; pos <= count; ++pos) {
    const dbf::FieldDef& f = area.fieldDef(pos);
    const size_t len = static_cast<size_t>(f.length);
    offsets_.push_back(off);
    lengths_.push_back(len);
    plainText_.push_back(f.type == 'C');
    // Only 8-byte date fields are marked, because the in-place parse in value reads exactly 8
    // bytes.
    dateField_.push_back(f.type == 'D' && len == 8);
    off += len;
  }
}

std::optional<expr::Binding> RecordScope::bind(std::string_view upperName) const {
  int pos = area_->fieldIndex(std::string(upperName));
  if (pos == 0) return std::nullopt;
  return expr::Binding{pos, typeOf(area_->fieldDef(pos).type)};
}

Value RecordScope::value(int slot) const {
  // Slots are 1-based, so slot 1 is index 0; a slot of 0 or less wraps to a huge index, fails the
  // bounds test and falls back to area_->field.
  size_t i = static_cast<size_t>(slot - 1);
  const std::string& rec = area_->recordBytes();
  // The size test keeps the 8-byte read inside a record buffer that is shorter than the layout
  // expects.
  if (i < offsets_.size() && dateField_[i] && offsets_[i] + 8 <= rec.size()) {
    // "yyyymmdd" read in place (keys of 1,000,000 records pass here); anything else as the table reads it
    const char* p = rec.data() + offsets_[i];
    int digits[8];
    bool ok = true;
    for (int k = 0; k < 8 && ok; ++k) {
      // The loop stops at the first non-digit, so a blank date goes to area_->field; the digit
      // stored for that byte is never used.
      ok = p[k] >= '0' && p[k] <= '9';
      digits[k] = p[k] - '0';
    }
    if (ok) {
      int y = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
      return Value::date(Date::fromYmd(y, digits[4] * 10 + digits[5], digits[6] * 10 + digits[7]));
    }
  }
  return area_->field(slot);
}

void RecordScope::appendText(int slot, std::string& out) const {
  const std::string& rec = area_->recordBytes();
  size_t i = static_cast<size_t>(slot - 1);
  // Character fields copy their bytes, trailing padding included, without building a Value.
  if (i < offsets_.size() && plainText_[i] && offsets_[i] + lengths_[i] <= rec.size()) {
    out.append(rec, offsets_[i], lengths_[i]);
    return;
  }
  // Every other field goes through value, so date fields still get the in-place parse before their
  // text form.
  out += value(slot).asText();
}

std::optional<Value> RecordScope::lookup(std::string_view upperName) const {
  int pos = area_->fieldIndex(std::string(upperName));
  if (pos == 0) return std::nullopt;
  // Unlike bind, lookup returns the field's value through the area rather than a slot.
  return area_->field(pos);
}

}  // namespace rt::indexorder
