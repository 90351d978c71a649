// Field values to and from their bytes inside a record: C blank-padded text, N right-aligned
// digits with the field's decimals, D "yyyymmdd", L "T"/"F".
#pragma once
#include <cstdint>
#include <string_view>

#include "runtime/dbf/field.h"
#include "runtime/value/money.h"
#include "runtime/value/value.h"

namespace rt::dbf {

// The value that `raw` (the field's bytes) holds. Types we do not write read as text.
// Never fails: unreadable digits read as 0, an unreadable date as the empty date.
Value decodeField(const FieldDef& field, std::string_view raw);

// Writes `v` into the field's `field.length` bytes at `out`: a text is cut or blank-padded, a
// number rounded to the field's decimals, a date as yyyymmdd, a logical as T or F.
// rt::Error when the value's type does not suit the field or a number is too wide for it
// (then `out` is left as it was).
void encodeField(const FieldDef& field, const Value& v, char* out);

// True when encodeField would write the number `v` into the numeric field `field`: it is not too
// wide for it.
bool numberFits(const FieldDef& field, double v);

// Writes `text` into a text field, cut or blank-padded, as encodeField writes a text value (the
// same rt::Error for a field of another type).
void encodeText(const FieldDef& field, std::string_view text, char* out);

// Writes the number `units` ÷ 10^`scale` (`units` whole units of its last decimal place, e.g. cents
// with a scale of 2) into a numeric field with at least `scale` decimals, the bytes encodeField
// writes for that value, without going through a double. False, with `out` untouched, when it
// cannot: another type of field, fewer decimals than `scale` (the value would be rounded), a value
// too wide for the field or of more than 13 digits; the caller then encodes the value by encodeField.
bool encodeUnits(const FieldDef& field, int64_t units, int scale, char* out);

// The amount a numeric field's bytes hold, in whole cents: read without a double when they hold
// at most two decimals, else the number decodeField reads, rounded to the cent. 0 for a field of
// another type, as its value's number is.
Money decodeAmount(const FieldDef& field, std::string_view raw);
// Writes `amount` into the field as encodeField writes the number with two decimals (by
// encodeUnits where it can); the same rt::Error for a field of another type or too narrow.
void encodeAmount(const FieldDef& field, Money amount, char* out);

// The type a field's values have (text for types we do not write).
Type valueTypeOf(const FieldDef& field);

}  // namespace rt::dbf
