// The free table browser: two names asked at the top of a cleared screen, checked to be bare
// names of the data directory, the use written to the activity log, then the table opened shared
// (with its index when one is named) and browsed with every changed record written, committed and
// released at once. Only a manager reaches it.
#include "settings/tablebrowser.h"

#include <cctype>
#include <string>

#include "runtime/browser/browser.h"
#include "runtime/forms/field.h"
#include "runtime/value/text.h"
#include "shell/beeps.h"
#include "shell/activitylog.h"
#include "shell/indexedopen.h"
#include "shell/waitred.h"

namespace settings {
namespace {

bool namePart(std::string_view part, size_t most) {
  if (part.empty() || part.size() > most) return false;
  for (const char c : part) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  }
  return true;
}

// Shows `message` on row 4 and waits a moment (or for a key).
void refuse(shell::Session& s, const std::string& message) {
  doubleBeep(s);
  s.t.screen().write(4, 0, message);
  s.t.keyboard().wait(4);
}

}  // namespace

bool isBareTableName(std::string_view name) {
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos) return namePart(name, 8);
  return namePart(name.substr(0, dot), 8) && namePart(name.substr(dot + 1), 3);
}

void INDAGAR(shell::Session& s) {
  rt::Screen& scr = s.t.screen();
  scr.setColour(s.g.colvent);
  scr.clearAll();
  scr.setCursor(0, 0);
  s.t.forms().endForm();
  if (rt::trimRight(s.g.tipo_user) != "GERENTE") {
    refuse(s, "S\xa2lo el gerente puede usar Browse");
    return;
  }
  rt::Value baseDat = rt::Value::text(std::string(40, ' '));
  rt::Value indice = rt::Value::text(std::string(40, ' '));
  scr.write(0, 0, "Base de datos :");
  scr.write(2, 0, "       Indice :");
  rt::forms::FormInput& forms = s.t.forms();
  forms.add(rt::forms::Field::over(0, 16, "BASE_DAT", baseDat));
  forms.add(rt::forms::Field::over(2, 16, "INDICE", indice));
  forms.read("INDAGAR");
  if (forms.lastExit() == rt::forms::Exit::Escape) return;

  const std::string table = rt::upper(rt::trim(baseDat.asText()));
  const std::string index = rt::upper(rt::trim(indice.asText()));
  if (!isBareTableName(table) || (!index.empty() && !isBareTableName(index))) {
    refuse(s, "Nombre no permitido: s\xa2lo tablas del directorio de datos");
    return;
  }
  rt::WorkAreas& areas = s.t.areas();
  areas.select(1);
  shell::logActivity(s, shell::activityNow(s, "BROWSE " + table + (index.empty() ? "" : " INDICE " + index)));
  areas.select(1);
  const bool open = index.empty() ? shell::useIndexed(s, table, {}) : shell::useIndexed(s, table, {index});
  if (!open) return;
  rt::WorkArea& a = areas.current();
  if (!a.eof()) shell::WAITRED(s);
  rt::Browser browser(scr, s.t.keyboard(), s.t.forms(), a);
  browser.setUnlockAfterChange(true);
  browser.run(1, 0, scr.maxRow(), scr.maxCol());
  areas.closeAll();
}

}  // namespace settings
