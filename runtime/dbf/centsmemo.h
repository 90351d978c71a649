// An amount field read as whole cents through a small table of the texts met before: the amounts
// of a day's records repeat, and a text found in the table costs one look-up instead of a parse.
// For the loops that sum a field over many records; one table per loop (it is no thread's to share).
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/dbf/centsfield.h"

namespace rt::dbf {

class CentsMemo {
 public:
  // The field `field` at byte `offset` of the records. A field of 8 to 16 bytes is looked up by its
  // last eight bytes, the ones before them blanks; any other width is parsed every time.
  CentsMemo(const FieldDef& field, size_t offset)
      : field_(field, offset), at_(offset), length_(static_cast<size_t>(field.length)),
        serves_(length_ >= 8 && length_ <= 16), tail_(serves_ ? offset + length_ - 8 : offset),
        leadMask_(serves_ && length_ > 8 ? ~0ull >> (8 * (16 - length_)) : 0) {
    if (!serves_) return;
    // every entry starts as the text of blanks alone, with what the field gives for it
    const std::string blanks(offset + length_, ' ');
    table_.assign(kEntries, Entry{kBlanks, field_.wholeCents(blanks.data())});
  }

  bool serves() const { return serves_; }
  const CentsField& field() const { return field_; }

  // What field().wholeCents(record) gives: from the table when the text is in it, else parsed and
  // kept there (in place of the text it held).
  int64_t wholeCents(const char* record) {
    if (!serves_) return field_.wholeCents(record);
    const uint64_t text = word(record + tail_);
    Entry& e = table_[(text * 0x9E3779B97F4A7C15ull) >> kShift];
    const bool blankLead = ((word(record + at_) ^ kBlanks) & leadMask_) == 0;
    if ((e.text == text) & blankLead) return e.cents;
    ++misses_;
    const int64_t cents = field_.wholeCents(record);
    if (blankLead) e = Entry{text, cents};
    return cents;
  }
  // The texts not found in the table since the last call.
  uint32_t takeMisses() {
    const uint32_t n = misses_;
    misses_ = 0;
    return n;
  }

 private:
  static constexpr int kBits = 10;
  static constexpr size_t kEntries = size_t{1} << kBits;
  static constexpr int kShift = 64 - kBits;
  static constexpr uint64_t kBlanks = 0x2020202020202020ull;
  struct Entry {
    uint64_t text;  // the field's last eight bytes as they lie in the record
    int64_t cents;  // what the field gives for them after blanks
  };
  static uint64_t word(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
  }

  CentsField field_;
  size_t at_, length_;
  bool serves_;
  size_t tail_;         // where the last eight bytes start
  uint64_t leadMask_;   // the bytes before them in the word read at the field's start
  std::vector<Entry> table_;
  uint32_t misses_ = 0;
};

}  // namespace rt::dbf
