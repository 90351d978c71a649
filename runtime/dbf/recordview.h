// Views of a record's bytes by field, for the jobs that read many records straight from the file
// (runtime/dbf/partscan.h) without making a value of each field: where a field lies, its bytes, its
// text against one text, a numeric field's value or whole number. Amounts read as whole cents are
// centsfield.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "runtime/dbf/centsfield.h"
#include "runtime/dbf/field.h"
#include "runtime/dbf/table.h"
#include "runtime/value/number.h"

namespace rt::dbf {

// Where a field lies in a record's bytes (the deleted flag at 0).
struct FieldPlace {
  size_t at = 0;
  size_t width = 0;
};
// The field `name` of the records of `table`, and its place; rt::Error (the table damaged: "campos
// distintos") when the table has no such field, or (with `width` above 0) one of another width.
const FieldDef& fieldOf(const Table& table, const std::string& name, size_t width = 0);
FieldPlace placeOf(const Table& table, const std::string& name, size_t width = 0);
inline std::string_view bytesAt(const char* rec, const FieldPlace& p) { return {rec + p.at, p.width}; }

// True when the field holds exactly `text` (a text of another width never matches).
inline bool holds(const char* rec, const FieldPlace& p, const std::string& text) {
  if (text.size() != p.width) return false;
  for (size_t i = 0; i < p.width; ++i)
    if (rec[p.at + i] != text[i]) return false;
  return true;
}

// A numeric field's value as the table layer reads it (rt::textToNumber); whole numbers after
// blanks, as serials are, are read here.
inline double numberAt(const char* rec, const FieldPlace& p) {
  const char* c = rec + p.at;
  const char* end = c + p.width;
  while (c < end && *c == ' ') ++c;
  if (c == end || end - c > 15) return rt::textToNumber(bytesAt(rec, p));
  int64_t v = 0;
  for (const char* d = c; d < end; ++d) {
    if (*d < '0' || *d > '9') return rt::textToNumber(bytesAt(rec, p));
    v = v * 10 + (*d - '0');
  }
  return static_cast<double>(v);
}

// A numeric field holding blanks and then digits (all blanks: 0) as a whole number, as numberAt()
// reads it; false for any other bytes.
inline bool wholeAt(const char* rec, const FieldPlace& p, int64_t& v) {
  if (p.width == 8) {
    uint64_t u;
    if (!CentsField::eightDigits(rec + p.at, u)) return false;
    v = static_cast<int64_t>(u);
    return true;
  }
  const double d = numberAt(rec, p);
  if (!(d >= 0 && d < 1e15)) return false;
  v = static_cast<int64_t>(d);
  return d == static_cast<double>(v);
}

// A text field against one text: true when it holds exactly that text (a text of another width
// never matches). Up to eight bytes are compared in one word read within the record of `length`
// bytes: the word from the field's first byte, or, near the record's end, the word ending with
// the field's last byte.
class FieldText {
 public:
  FieldText(const FieldPlace& p, const std::string& text, size_t length) : p_(p), text_(text) {
    if (text.size() != p.width) {
      word_ = true;  // a mask that keeps nothing never meets the 1 wanted
      want_ = 1;
    } else if (p.width <= 8 && (p.at + 8 <= length || p.at + p.width >= 8)) {
      word_ = true;
      size_t in = 0;  // where the field's bytes lie in the word
      if (p.at + 8 > length) {
        in = 8 - p.width;
        wordAt_ = p.at + p.width - 8;
      } else {
        wordAt_ = p.at;
      }
      auto* want = reinterpret_cast<unsigned char*>(&want_);
      auto* mask = reinterpret_cast<unsigned char*>(&mask_);
      std::memcpy(want + in, text.data(), text.size());
      std::memset(mask + in, 0xFF, p.width);  // the field's bytes, wherever the word holds them
    }
  }
  bool in(const char* rec) const {
    if (!word_) return holds(rec, p_, text_);
    uint64_t v;
    std::memcpy(&v, rec + wordAt_, 8);
    return (v & mask_) == want_;
  }

 private:
  FieldPlace p_;
  std::string text_;
  bool word_ = false;
  size_t wordAt_ = 0;
  uint64_t want_ = 0, mask_ = 0;
};

}  // namespace rt::dbf
