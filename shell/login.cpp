// The cancellation hold and the login by user type.
#include "shell/login.h"

#include "dictionary/keys.h"
#include "runtime/fs/fs.h"
#include "runtime/value/text.h"
#include "shell/activitylog.h"
#include "shell/confirm.h"
#include "shell/currentpassword.h"
#include "shell/indexedopen.h"
#include "shell/mainmenu.h"
#include "shell/windows.h"

namespace shell {

namespace {

constexpr const char* kMask = "\xb1";  // ▒

constexpr int kUsersArea = 1;
constexpr int kLogArea = 2;

// Appends a login record to ACCIONES (open in its area) and commits it at once.
void logLogin(Session& s, const std::string& text, const std::string& type) {
  rt::WorkAreas& areas = s.t.areas();
  const int before = areas.selected();
  areas.select(kLogArea);
  ActivityRecord r = activityNow(s, s.g.nven + text);
  r.tipo = type;
  appendActivity(s, r);
  areas.commitAll();
  areas.select(before);
}

// The password entry of a privileged type: repeated until the stored password is typed, each
// wrong entry logged without its text, the entry logged as " ENTRADA A " + type. Nothing is asked
// when no password is stored, and the entry is still logged. Esc (or Ctrl-C) leaves the entry and
// ends the program, as "Del Programa" does: nobody logged in.
void privilegedEntry(Session& s, PasswordFile which, const std::string& type) {
  while (!currentPassword(s, which).isBlank()) {
    rt::Screen& screen = s.t.screen();
    const std::string saved = screen.saveAll();
    ventWindow(s, 8, 20, 16, 60, "Acceso");
    screen.write(12, 27, "Clave :");
    passwordKeys(s, "Sale del programa");
    const std::string typed = readMaskedEntry(s, 12, 35, 10, kMask);
    screen.restoreAll(saved);
    if (leftPasswordEntry(s)) {
      s.t.areas().closeAll();
      endProgram(s);
    }
    if (currentPassword(s, which).matches(typed)) break;
    logLogin(s, " ENTRADA DE CLAVE INVALIDA", type);
    wrongPassword(s);
  }
  logLogin(s, " ENTRADA A " + type, type);
}

bool isType(const rt::WorkArea& users, const char* type) {
  return rt::trimRight(users.field("NOMBRE").asText()) == type;
}

}  // namespace

void releaseCancellationLock(Session& s) {
  rt::fs::Names& names = s.t.names();
  if (!rt::fs::exists(names, "ILISTAS.DBF") || !rt::fs::exists(names, "BLOQUEO.MEM")) return;
  ventWindow(s, 10, 20, 14, 60, "E R R O R");
  s.t.screen().write(12, 22, "  POR FAVOR LLAME AL GERENTE");
  passwordKeys(s, "");
  while (!currentPassword(s, PasswordFile::Gerente).matches(readMaskedEntry(s, 13, 35, 10, kMask))) {
    wrongPassword(s);
    passwordKeys(s, "");
  }
  rt::fs::erase(names, "BLOQUEO.MEM");
}

void loginUser(Session& s, const std::string& usuario) {
  Globals& g = s.g;
  g.tipo_user = usuario.empty() ? "VENDEDOR" : usuario;
  rt::WorkAreas& areas = s.t.areas();
  areas.select(kUsersArea);
  useIndexed(s, "USUARIOS", {"USUARIOS"});
  areas.select(kLogArea);
  useIndexed(s, "ACCIONES", {"ACCIONES"});
  areas.select(kUsersArea);
  rt::WorkArea& users = areas.current();

  auto takeLists = [&] {
    g.no_acc1 = users.field("NO_ACCESO1").asText();
    g.no_acc2 = users.field("NO_ACCESO2").asText();
  };

  if (users.seek(rt::Value::text(dictionary::fieldKey(g.tipo_user)))) {
    takeLists();
    if (g.tipo_user.rfind("VENDEDOR", 0) == 0) {
      logLogin(s, " ENTRADA A VENDEDOR", g.tipo_user);
    } else if (isType(users, "GERENTE") && !currentPassword(s, PasswordFile::Gerente).isBlank()) {
      g.tipo_user = "GERENTE";
      privilegedEntry(s, PasswordFile::Gerente, "GERENTE");
    } else if (isType(users, "SUPERVISOR") && !currentPassword(s, PasswordFile::Supervisor).isBlank()) {
      g.tipo_user = "SUPERVISOR";
      privilegedEntry(s, PasswordFile::Supervisor, "SUPERVISOR");
    }
  } else {
    g.tipo_user = "GERENTE";
    if (!users.seek(rt::Value::text(dictionary::fieldKey("GERENTE")))) {
      g.no_acc1.clear();
      g.no_acc2.clear();
    } else {
      takeLists();
      privilegedEntry(s, PasswordFile::Gerente, "GERENTE");
    }
  }
  areas.closeAll();
}

}  // namespace shell
