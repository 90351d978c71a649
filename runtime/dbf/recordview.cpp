// Where the fields of a table lie in its records.
#include "runtime/dbf/recordview.h"

#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"

namespace rt::dbf {

// Looks through the fields in layout order, so the first field named `name` decides: if `width` is
// above 0 and that field's width differs, it throws even when a later field of that name fits.
const FieldDef& fieldOf(const Table& table, const std::string& name, size_t width) {
  const Layout& fields = table.fields();
  for (const FieldDef& f : fields)
    if (f.name == name) {
      if (width > 0 && static_cast<size_t>(f.length) != width) break;
      return f;
    }
  throw Error(texts::damaged("campos distintos"), table.path());
}

FieldPlace placeOf(const Table& table, const std::string& name, size_t width) {
  const FieldDef& f = fieldOf(table, name, width);
  // The field's number is its distance from the layout's first field, which offsetOf turns into
  // its byte place in the record.
  return {table.offsetOf(static_cast<size_t>(&f - table.fields().data())), static_cast<size_t>(f.length)};
}

}  // namespace rt::dbf
