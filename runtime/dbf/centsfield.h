// An amount field read straight from record bytes as whole cents, without making a value: the
// usual right-aligned text of a field of two decimals in a few word operations, any other text
// as rt::textToCents() reads it. For the jobs that sum a field over many records.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "runtime/dbf/field.h"

namespace rt::dbf {

class CentsField {
 public:
  // The field `field` at byte `offset` of the records.
  CentsField(const FieldDef& field, size_t offset) : field_(field), at_(offset), length_(static_cast<size_t>(field.length)) {}

  // The cents the field holds in `record`; false when its text gives no whole cents (more than
  // two decimals, more than fifteen digits), and then number() gives its value.
  bool cents(const char* record, int64_t& out) const {
    const char* p = record + at_;
    const size_t n = length_;
    if (n >= 11 && n <= 18 && p[n - 3] == '.' && digit(p[n - 2]) && digit(p[n - 1]) && p[0] == ' ' &&
        (n == 11 || blanks(p + 1, n - 12))) {
      uint64_t whole;
      if (eightDigits(p + n - 11, whole)) {
        out = static_cast<int64_t>(whole) * 100 + (p[n - 2] - '0') * 10 + (p[n - 1] - '0');
        return true;
      }
    }
    return slowCents(p, out);
  }
  // The field's value in `record` as a number (what a value read of the field gives).
  double number(const char* record) const;

  // The number that eight bytes give when they are blanks followed by digits (all blanks: 0);
  // false for any other bytes (a sign, a blank after a digit, any other character).
  static bool eightDigits(const char* p, uint64_t& out) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native != std::endian::little) v = __builtin_bswap64(v);
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    // 0x80 in every byte that is a blank
    const uint64_t t = v ^ (0x20 * ones);
    const uint64_t blank = ~(((t & ~highs) + ~highs) | t) & highs;
    // blanks turned into '0': then every byte must be a digit
    const uint64_t x = v | (blank >> 3);
    if ((x & (0xF0 * ones)) != 0x30 * ones || ((x + 6 * ones) & (0xF0 * ones)) != 0x30 * ones) return false;
    // the blanks only in front (the lowest bytes, the first in the record)
    const uint64_t front = (blank >> 7) * 0xFF;
    if ((front & (front + 1)) != 0) return false;
    uint64_t d = x & (0x0F * ones);
    d = (d * 2561) >> 8 & 0x00FF00FF00FF00FFull;
    d = (d * 6553601) >> 16 & 0x0000FFFF0000FFFFull;
    out = (d * 42949672960001ull) >> 32;
    return true;
  }

 private:
  static bool digit(char c) { return c >= '0' && c <= '9'; }
  static bool blanks(const char* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
      if (p[i] != ' ') return false;
    return true;
  }
  bool slowCents(const char* p, int64_t& out) const;

  const FieldDef& field_;
  size_t at_, length_;
};

}  // namespace rt::dbf
