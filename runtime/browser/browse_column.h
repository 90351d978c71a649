// One column of the table browser: the field it shows, its heading, the picture its cells are
// shown and edited under, and its width on the screen.
#pragma once
#include <string>
#include <vector>

#include "runtime/value/value.h"
#include "runtime/workarea/workarea.h"

namespace rt::browse {

struct Column {
  int field = 0;         // field position in the table (1-based)
  std::string heading;   // the field name
  std::string picture;   // "" for texts and dates, "99999.99" for numbers, "L" for logicals
  int width = 1;         // the larger of the heading and the value as shown
};

// The columns of the table open in `area`, one per field in field order.
std::vector<Column> columnsOf(const WorkArea& area);

// The blank value of a column's field (blanks, 0 with the field's decimals, empty date, false).
Value blankOf(const WorkArea& area, const Column& column);

// A value as its cell shows it: under the picture, cut or padded to the column width (numbers
// right-aligned).
std::string cellText(const Column& column, const Value& value);

}  // namespace rt::browse
