// Columns of the table browser from the fields of a table.
#include "runtime/browser/browse_column.h"

#include <algorithm>

#include "runtime/forms/forminput.h"
#include "runtime/value/text.h"

namespace rt::browse {
namespace {

// A number with no decimals gets nines for its whole length. A number with decimals gets whole
// nines, the point and decimal nines; for example, length 8 with decimals 2 gives "99999.99". The
// whole part keeps at least one nine even when the decimals leave no room for it. Logicals take
// "L", and every other type takes no picture.
std::string pictureOf(const dbf::FieldDef& def) {
  switch (def.type) {
    case 'N': {
      if (def.decimals <= 0) return std::string(static_cast<size_t>(std::max(def.length, 1)), '9');
      int whole = std::max(def.length - def.decimals - 1, 1);
      return std::string(static_cast<size_t>(whole), '9') + "." + std::string(static_cast<size_t>(def.decimals), '9');
    }
    case 'L':
      return "L";
    default:
      return "";
  }
}

// Dates show ten wide whatever their stored length, and logicals show one wide.
int shownWidth(const dbf::FieldDef& def) {
  switch (def.type) {
    case 'D': return 10;
    case 'L': return 1;
    default: return std::max(def.length, 1);
  }
}

}  // namespace

std::vector<Column> columnsOf(const WorkArea& area) {
  std::vector<Column> cols;
  for (int i = 1; i <= area.fieldCount(); ++i) {
    const dbf::FieldDef& def = area.fieldDef(i);
    Column c;
    c.field = i;
    c.heading = def.name;
    c.picture = pictureOf(def);
    // The width is the wider of the heading and the value; for example, a two-character field
    // named CODIGO is six wide.
    c.width = std::max(shownWidth(def), static_cast<int>(def.name.size()));
    cols.push_back(std::move(c));
  }
  return cols;
}

Value blankOf(const WorkArea& area, const Column& column) {
  const dbf::FieldDef& def = area.fieldDef(column.field);
  switch (def.type) {
    case 'N': return Value::number(0, def.decimals);
    case 'D': return Value::date(Date());
    case 'L': return Value::logical(false);
    default: return Value::text(std::string(static_cast<size_t>(std::max(def.length, 0)), ' '));
  }
}

// Numbers are padded on the left so they line up at the right edge; every other type is padded on
// the right.
std::string cellText(const Column& column, const Value& value) {
  std::string shown = forms::transform(value, column.picture);
  const size_t width = static_cast<size_t>(column.width);
  if (value.isNumber()) return padLeft(shown, width);
  return padRight(shown, width);
}

}  // namespace rt::browse
