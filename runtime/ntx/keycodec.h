// The key codec: how a value becomes the bytes of an NTX key, so that byte order is value order.
// Texts are blank-padded, dates "yyyymmdd", logicals "T"/"F", numbers fixed-width with a
// transform that sorts negatives first.
#pragma once
#include <string>
#include <string_view>

#include "runtime/value/value.h"

namespace rt::ntx {

// The text cut or blank-padded to `keySize`.
std::string textKey(std::string_view text, size_t keySize);
// "yyyymmdd", or 8 blanks for the empty date.
std::string dateKey(Date d);
// "T" or "F".
std::string logicalKey(bool b);
// The number right-aligned in `keySize` characters with `decimals` places, leading blanks as "0";
// a negative number is written from its absolute value and then every byte c becomes 0x5C - c
// (digits turn into ",+*)('&%$#", the point stays), so negatives sort first and in order.
// A number too wide for the key gives the width's asterisks (transformed when negative).
std::string numberKey(double v, size_t keySize, int decimals);
// The key of a value of any type: text padded/cut to `keySize`, numbers with `keySize`/`decimals`.
std::string valueKey(const Value& v, size_t keySize, int decimals);

}  // namespace rt::ntx
