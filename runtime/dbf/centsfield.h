// An amount field read straight from record bytes as whole cents, without making a value: the
// usual right-aligned text of a field of two decimals in a few word operations, any other text
// as rt::textToCents() reads it. For the jobs that sum a field over many records.
#pragma once
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "runtime/dbf/field.h"

namespace rt::dbf {

class CentsField {
 public:
  // The field `field` at byte `offset` of the records.
  CentsField(const FieldDef& field, size_t offset)
      : field_(field), at_(offset), length_(static_cast<size_t>(field.length)),
        short_(length_ >= 8 && length_ <= 16), shortBlanks_(length_ > 8 && length_ <= 16 ? ~0ull >> (8 * (16 - length_)) : 0),
        word_(length_ >= 11 && length_ <= 18), blanksMask_(length_ > 11 && length_ <= 18 ? ~0ull >> (8 * (19 - length_)) : 0) {}

  // What wholeCents() gives for a text that gives no whole cents.
  static constexpr int64_t kNotWhole = INT64_MIN;

  // The cents the field holds in `record`; kNotWhole when its text gives no whole cents (more than
  // two decimals, more than fifteen digits), and then number() gives its value.
  int64_t wholeCents(const char* record) const {
    const char* p = record + at_;
    const size_t n = length_;
    if (short_) {
      // below 100,000: blanks, then in the last eight bytes up to five digits and at least the
      // one before the point, the point and two decimals, read as eight digits without the point
      const uint64_t last = word(p + n - 8);
      uint64_t cents;
      if (allOf(((last >> 40) & 0xFF) == '.', ((last >> 36) & 0xF) == 3, ((word(p) ^ kOnes * ' ') & shortBlanks_) == 0,
                digitsOf((last & 0xFFFFFFFFFFull) << 8 | (last & 0xFFFF000000000000ull) | ' ', cents)))
        return static_cast<int64_t>(cents);
    }
    if (word_) {
      // blanks, eight digits or blanks before them, the point and two decimals
      uint32_t tail;
      std::memcpy(&tail, p + n - 4, 4);
      if constexpr (std::endian::native != std::endian::little) tail = __builtin_bswap32(tail);
      tail >>= 8;  // the point and the decimals, the point lowest
      uint64_t whole;
      if (allOf((tail & 0xF0F0FF) == 0x30302E, ((tail + 0x060600) & 0xF0F000) == 0x303000,
                ((word(p) ^ kOnes * ' ') & blanksMask_) == 0, n > 11 || p[0] == ' ', eightDigits(p + n - 11, whole)))
        return static_cast<int64_t>(whole) * 100 + static_cast<int64_t>((tail >> 8 & 0xF) * 10 + (tail >> 16 & 0xF));
    }
    return slowCents(p, n);
  }
  // The same as a flag: false when the text gives no whole cents.
  bool cents(const char* record, int64_t& out) const {
    out = wholeCents(record);
    return out != kNotWhole;
  }
  // The field's value in `record` as a number (what a value read of the field gives).
  double number(const char* record) const { return numberAt(field_, record + at_); }

  // The number that eight bytes give when they are blanks followed by digits (all blanks: 0);
  // false for any other bytes (a sign, a blank after a digit, any other character).
  static bool eightDigits(const char* p, uint64_t& out) { return digitsOf(word(p), out); }

 private:
  static constexpr uint64_t kOnes = 0x0101010101010101ull;
  // Every condition true: all of them evaluated, with no branch between them.
  template <typename... Conditions>
  static constexpr bool allOf(Conditions... c) {
    return (... & static_cast<unsigned>(c)) != 0;
  }
  // eightDigits() of the bytes of `v`, the first byte lowest.
  static bool digitsOf(uint64_t v, uint64_t& out) {
    // the blanks in front turned into '0': the lowest bits set in v ^ blanks are those of the first
    // byte that is no blank, and every byte below it gets the 0x10 bit (a byte of no blank that
    // gets it, with all its five low bits clear, never makes a digit)
    const uint64_t other = v ^ kOnes * ' ';
    const uint64_t x = v | (kOnes * 0x10 & ((other & (0 - other)) - 1));
    // then every byte must be a digit
    const bool digits = allOf((x & kOnes * 0xF0) == kOnes * '0', ((x + kOnes * 6) & kOnes * 0xF0) == kOnes * '0');
    uint64_t d = x & kOnes * 0x0F;
    d = (d * 2561) >> 8 & 0x00FF00FF00FF00FFull;
    d = (d * 6553601) >> 16 & 0x0000FFFF0000FFFFull;
    out = (d * 42949672960001ull) >> 32;
    return digits;
  }
  // Eight bytes as a number, the first byte lowest.
  static uint64_t word(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native != std::endian::little) v = __builtin_bswap64(v);
    return v;
  }
  static bool digit(char c) { return c >= '0' && c <= '9'; }
  static int64_t slowCents(const char* p, size_t n);
  static double numberAt(const FieldDef& field, const char* p);

  const FieldDef& field_;
  size_t at_, length_;
  bool short_;            // wide enough for the read of the last eight bytes, narrow enough for
  uint64_t shortBlanks_;  // one word of the bytes before them, which must be blanks
  bool word_;             // wide enough for the eight-byte read of the whole digits
  uint64_t blanksMask_;   // the bytes before those eight, which must be blanks
};

}  // namespace rt::dbf
