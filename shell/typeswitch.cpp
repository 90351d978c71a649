// Switching the user type from the main menu, with the manager's and supervisor's passwords.
#include "shell/typeswitch.h"

#include <optional>
#include <string>

#include "runtime/keys/keys.h"
#include "runtime/screen/colour.h"
#include "shell/activitylog.h"
#include "shell/confirm.h"
#include "shell/currentpassword.h"
#include "shell/mainmenu.h"
#include "shell/menublocking.h"
#include "shell/session.h"
#include "shell/windows.h"

namespace shell {

namespace {

enum class PasswordEntry { Accepted, Wrong, Left };

// Asks the password in the "Acceso" dialog over the menu and puts the screen back: accepted when
// what was typed is the stored password, left with Esc (or Ctrl-C), else wrong.
PasswordEntry askPassword(Session& s, const StoredPassword& stored, std::string_view menuColour) {
  rt::Screen& scr = s.t.screen();
  const std::string screen = scr.saveAll();
  hideMenuHelp(s);
  ventWindow(s, 8, 20, 16, 60, "Acceso");
  scr.write(12, 27, "Clave :", rt::firstPairAttr(menuColour));
  passwordKeys(s, "Vuelve al men\xa3");
  const std::string typed = readMaskedEntry(s, 12, 35, 10, "\xb1");
  scr.restoreAll(screen);
  scr.setColour(menuColour);
  if (leftPasswordEntry(s)) return PasswordEntry::Left;
  return stored.matches(typed) ? PasswordEntry::Accepted : PasswordEntry::Wrong;
}

// Alt+G and Alt+S: the log record of the entry (or of a wrong password), then the new type.
bool privilegedSwitch(Session& s, const std::string& type, const StoredPassword& stored,
                      std::string_view menuColour) {
  if (!openActivityLog(s)) return false;
  if (!stored.isBlank()) {
    switch (askPassword(s, stored, menuColour)) {
      case PasswordEntry::Accepted: break;
      case PasswordEntry::Left:  // nothing was typed: nothing to log
        return false;
      case PasswordEntry::Wrong:
        appendActivity(s, activityNow(s, "ENTRADA DE CLAVE INVALIDA"));
        s.t.areas().commitAll();
        wrongPassword(s);
        return false;
    }
  }
  appendActivity(s, activityNow(s, "ENTRADA A " + type));
  s.t.areas().commitAll();
  s.t.areas().closeAll();
  std::optional<UserLists> lists = findUserLists(s, type);
  if (type == "GERENTE" || lists) {
    s.g.tipo_user = type;
    s.g.no_acc1 = lists ? lists->noAcc1 : std::string();
    s.g.no_acc2 = lists ? lists->noAcc2 : std::string();
  }
  return true;
}

// Alt+V and Alt+T: no password and no log record; a type without a USUARIOS record is refused.
bool plainSwitch(Session& s, const std::string& type) {
  std::optional<UserLists> lists = findUserLists(s, type);
  if (lists) {
    s.g.tipo_user = type;
    s.g.no_acc1 = lists->noAcc1;
    s.g.no_acc2 = lists->noAcc2;
  }
  s.t.areas().closeAll();
  return true;
}

}  // namespace

bool switchUserType(Session& s, int key, std::string_view menuColour) {
  switch (key) {
    case rt::key::AltG:
      return privilegedSwitch(s, "GERENTE", currentPassword(s, PasswordFile::Gerente), menuColour);
    case rt::key::AltS:
      return privilegedSwitch(s, "SUPERVISOR", currentPassword(s, PasswordFile::Supervisor), menuColour);
    case rt::key::AltV:
      return plainSwitch(s, "VENDEDOR");
    case rt::key::AltT:
      return plainSwitch(s, "DESCARGA");
    default:
      return false;
  }
}

}  // namespace shell
