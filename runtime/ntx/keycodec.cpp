/*
 * Turns a value into fixed-width NTX key bytes whose unsigned byte order follows value order, with
 * valueKey choosing the encoder by the value's type. A number is first rounded to `decimals`
 * places. If the scaled value is below 2^53, its digits are built by hand; otherwise numberText
 * formats it. A negative number gets the byte transform as the last step.
 */
#include "runtime/ntx/keycodec.h"

#include <cmath>
#include <cstdint>

#include "runtime/value/number.h"
#include "runtime/value/text.h"

namespace rt::ntx {

std::string textKey(std::string_view text, size_t keySize) { return padRight(text, keySize); }

std::string dateKey(Date d) { return d.ymdText(); }

std::string logicalKey(bool b) { return b ? "T" : "F"; }

std::string numberKey(double v, size_t keySize, int decimals) {
  if (decimals < 0) decimals = 0;
  double r = roundTo(v, decimals);
  std::string s;
  double scaled = std::fabs(r) * std::pow(10.0, decimals);
  // Below 2^53 a double holds every whole number exactly, so the digits built from `units` match
  // the rounded value.
  if (scaled < 9007199254740992.0 && decimals < 16) {
    // Whole units of the last decimal place, written right to left: the common case, no printf.
    auto units = static_cast<uint64_t>(std::llround(scaled));
    uint64_t whole = units;
    for (int d = 0; d < decimals; ++d) whole /= 10;
    size_t needed = (decimals > 0 ? static_cast<size_t>(decimals) + 1 : 0) + 1;
    for (uint64_t w = whole; w >= 10; w /= 10) ++needed;
    if (needed > keySize) return r < 0 ? std::string(keySize, static_cast<char>(0x5C - '*')) : std::string(keySize, '*');
    s.assign(keySize, '0');
    size_t pos = keySize;
    for (int d = 0; d < decimals; ++d) {
      s[--pos] = static_cast<char>('0' + units % 10);
      units /= 10;
    }
    if (decimals > 0) s[--pos] = '.';
    // A zero integer part writes nothing here and keeps the '0' from the fill: -3.5 in 6 bytes
    // with 1 decimal becomes "0003.5" before the transform.
    for (; units > 0; units /= 10) s[--pos] = static_cast<char>('0' + units % 10);
  } else {
    s = numberText(std::fabs(r), static_cast<int>(keySize), decimals);
    for (char& c : s) {
      // Only the leading blanks become zeros; it stops at the first byte that is not a blank.
      if (c != ' ') break;
      c = '0';
    }
  }
  if (r < 0) {
    for (char& c : s) c = static_cast<char>(0x5C - static_cast<unsigned char>(c));
  }
  return s;
}

std::string valueKey(const Value& v, size_t keySize, int decimals) {
  switch (v.type()) {
    case Type::Number: return numberKey(v.asNumber(), keySize, decimals);
    case Type::Date: return dateKey(v.asDate());
    case Type::Logical: return logicalKey(v.asLogical());
    case Type::Text: break;
  }
  // Text, and any type the switch does not list, reaches textKey.
  return textKey(v.asText(), keySize);
}

}  // namespace rt::ntx
