// The passwords as they are stored now: every check reads the password file again, so that a
// password set or changed at another terminal holds at this one at once.
#pragma once
#include "shell/passwords.h"
#include "shell/session.h"

namespace shell {

// Reads the password file `which` into its settings variable (clave_ger, clave_sup, clave_ext or
// password) and returns that variable. A missing file means no password; a damaged one is shown in
// the error box (retry reads it again; ignore keeps a password that nothing typed can match).
const StoredPassword& currentPassword(Session& s, PasswordFile which);

}  // namespace shell
