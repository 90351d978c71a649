// Who sits at the terminal: the hold that an interrupted ticket cancellation leaves until the
// manager's password is typed, and the login by user type with its activity-log records.
#pragma once
#include "shell/session.h"

namespace shell {

// When both ILISTAS.DBF and BLOQUEO.MEM exist: the "E R R O R" window with "  POR FAVOR LLAME AL
// GERENTE", the manager password asked until it is right (with none stored, an empty entry), then
// BLOQUEO.MEM erased. The window stays on the screen; nothing is logged.
void releaseCancellationLock(Session& s);

// The login of user type `usuario` (the environment's USUARIO; empty means "VENDEDOR"): sets
// tipo_user, no_acc1 and no_acc2 from USUARIOS and writes the login records to ACCIONES. A type
// found in USUARIOS enters with its lists; "VENDEDOR" is logged; the manager and supervisor types
// first type their stored password when one is stored. A type not found becomes "GERENTE" and types
// the manager password when one is stored, unless USUARIOS has no "GERENTE" record (then nothing
// is asked, logged or blocked). A wrong password is logged without the text typed and asked again.
// Leaves every table closed.
void loginUser(Session& s, const std::string& usuario);

}  // namespace shell
