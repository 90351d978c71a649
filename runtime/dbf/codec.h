// Field values to and from their bytes inside a record: C blank-padded text, N right-aligned
// digits with the field's decimals, D "yyyymmdd", L "T"/"F".
#pragma once
#include <string_view>

#include "runtime/dbf/field.h"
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

// The type a field's values have (text for types we do not write).
Type valueTypeOf(const FieldDef& field);

}  // namespace rt::dbf
