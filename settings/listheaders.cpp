// The list header lines NOMBRE_L1 and NOMBRE_L2 of the agency record, edited in place under the
// record's lock, which closing the tables releases.
#include "settings/listheaders.h"

#include "runtime/forms/field.h"
#include "shell/waitred.h"
#include "shell/windows.h"

namespace settings {

void editListHeaders(shell::Session& s) {
  if (!s.t.use("AGENCIA", rt::OpenMode::Shared)) return;
  rt::WorkArea& a = s.t.areas().current();
  a.goTop();
  // Without the agency record there is nothing to edit (the ticket design screen makes it).
  if (a.eof()) {
    s.t.areas().closeAll();
    return;
  }
  shell::ventWindow(s, 3, 18, 8, 41, "Nombre de Ag. en Lista");
  s.t.screen().write(5, 20, "Nombre de la agencia");
  shell::lockRecordWaiting(s);
  rt::forms::FormInput& forms = s.t.forms();
  for (const auto& [row, name] : {std::pair{6, "NOMBRE_L1"}, std::pair{7, "NOMBRE_L2"}}) {
    const std::string field = name;
    forms.add(rt::forms::Field(
        row, 20, field, [&a, field] { return a.field(field); },
        [&a, field](const rt::Value& v) { a.setField(field, v); }, "@!"));
  }
  forms.read("NOMB_LIS");
  s.t.areas().closeAll();
}

}  // namespace settings
