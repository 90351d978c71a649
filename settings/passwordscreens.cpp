// One password dialogue for three passwords: the current one asked when one is set, then the new
// one twice behind the "▒" mask; the file written as a salted hash and the global replaced. No
// clear text outlives the dialogue: every typed text is wiped as soon as it has been compared.
#include "settings/passwordscreens.h"

#include <sodium.h>

#include <exception>
#include <string>

#include "runtime/keys/keys.h"
#include "runtime/value/error.h"
#include "shell/beeps.h"
#include "shell/confirm.h"
#include "shell/currentpassword.h"
#include "shell/errorwindow.h"
#include "shell/passwords.h"
#include "shell/windows.h"

namespace settings {
namespace {

constexpr const char* kMask = "\xb1";  // ▒
constexpr int kLength = 10;

// A typed password, wiped when it goes out of scope.
struct Typed {
  std::string text;
  bool escaped = false;
  ~Typed() {
    if (!text.empty()) sodium_memzero(text.data(), text.size());
  }
};

void read(shell::Session& s, int row, Typed& out) {
  if (!out.text.empty()) sodium_memzero(out.text.data(), out.text.size());
  out.text = shell::readMaskedEntry(s, row, 35, kLength, kMask);
  out.escaped = s.t.keyboard().lastKey() == rt::key::Esc;
}

struct Dialogue {
  const char* title;
  shell::PasswordFile file;
  shell::StoredPassword shell::Globals::*global;
};

// Asks the new password and its repetition from `top` (the prompt's row) until both agree; false
// after Esc. The agreed text is left in `fresh`.
bool askNew(shell::Session& s, int top, Typed& fresh) {
  rt::Screen& scr = s.t.screen();
  for (;;) {
    scr.write(top + 2, 27, std::string(25, ' '));
    scr.write(top + 3, 27, std::string(25, ' '));
    scr.write(top, 27, "   Deme su nueva clave");
    read(s, top + 1, fresh);
    if (fresh.escaped) return false;
    scr.write(top + 2, 27, "Tipee nuevamente la clave");
    Typed again;
    read(s, top + 3, again);
    if (again.escaped) return false;
    if (again.text == fresh.text) return true;
    doubleBeep(s, 1);
    shell::showErrorWindow(s, "Las dos claves no son iguales.", 22, "Pulse una tecla y escr\xa1" "bala otra vez.", 22, 0);
  }
}

void run(shell::Session& s, const Dialogue& d) {
  shell::ventWindow(s, 10, 20, 18, 60, d.title);
  shell::passwordKeys(s, "Vuelve al men\xa3 sin cambiar la clave");
  const shell::StoredPassword& global = shell::currentPassword(s, d.file);
  int top = 13;
  if (!global.isBlank()) {
    s.t.screen().write(12, 27, "Deme clave actual de acceso");
    Typed current;
    read(s, 13, current);
    if (current.escaped) return;
    if (!global.matches(current.text)) {
      doubleBeep(s, 1);
      shell::wrongPassword(s, false);
      return;
    }
    top = 14;
  }
  Typed fresh;
  if (!askNew(s, top, fresh)) return;
  shell::StoredPassword stored;
  try {
    stored = shell::StoredPassword::fromTyped(fresh.text);
  } catch (const std::exception& e) {
    s.t.errors().show(rt::Error("No se guard\xa2 la clave", e.what()));
    return;
  }
  rt::memfile::Result saved = shell::savePassword(s.t.names(), d.file, stored);
  if (!saved.ok) {
    s.t.errors().show(rt::Error("No se grab\xa2 el archivo de la clave", saved.reason));
    return;
  }
  s.g.*d.global = stored;
}

}  // namespace

void changeManagerPassword(shell::Session& s) {
  run(s, {"Cambiar del Gerente", shell::PasswordFile::Gerente, &shell::Globals::clave_ger});
}

void changeSupervisorPassword(shell::Session& s) {
  run(s, {"Cambiar del Supervisor", shell::PasswordFile::Supervisor, &shell::Globals::clave_sup});
}

void changeAccessPassword(shell::Session& s) {
  run(s, {"Cambiar de Clave de Acceso", shell::PasswordFile::Loteria, &shell::Globals::password});
}

}  // namespace settings
