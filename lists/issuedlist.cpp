// The issued-list record that closes a lottery's sales for a day.
#include "lists/issuedlist.h"

#include "dictionary/keys.h"

namespace lists {

bool writeIssuedList(rt::WorkArea& ilistas, rt::Date date, const std::string& lottery, const std::string& mode,
                     const std::string& hora) {
  if (ilistas.seek(rt::Value::text(dictionary::issuedListKey(date, lottery, mode)))) return false;
  if (!ilistas.append()) return false;
  ilistas.setField("FECHA", rt::Value::date(date));
  ilistas.setField("HORA", rt::Value::text(hora));
  ilistas.setField("LOTERIA", rt::Value::text(lottery));
  ilistas.setField("TIPO", rt::Value::text(mode));
  ilistas.commit();
  return true;
}

}  // namespace lists
