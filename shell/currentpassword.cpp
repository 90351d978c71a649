// Passwords read where they are checked.
#include "shell/currentpassword.h"

#include "runtime/value/error.h"

namespace shell {

namespace {

// Loteria has no variable of its own and falls through to g.password.
StoredPassword& variableOf(Globals& g, PasswordFile which) {
  switch (which) {
    case PasswordFile::Gerente: return g.clave_ger;
    case PasswordFile::Supervisor: return g.clave_sup;
    case PasswordFile::Extraccion: return g.clave_ext;
    case PasswordFile::Loteria: break;
  }
  return g.password;
}

}  // namespace

const StoredPassword& currentPassword(Session& s, PasswordFile which) {
  StoredPassword& variable = variableOf(s.g, which);
  for (;;) {
    PasswordLoad load = loadPassword(s.t.names(), which);
    // The variable takes the load's password before the check, so it is set after a failed load as
    // well.
    variable = load.password;
    if (load.ok) break;
    const rt::ErrorChoice choice =
        s.t.errors().show(rt::Error("Archivo de clave da\xa4" "ado", load.reason, /*canRetry=*/true, /*canIgnore=*/true));
    // Any choice but Retry stops reading and returns what the last load gave.
    if (choice != rt::ErrorChoice::Retry) break;
  }
  return variable;
}

}  // namespace shell
