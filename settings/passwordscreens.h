// The three password dialogues of the main menu: the manager's (58), the supervisor's (59) and
// the access password of ticket cancellation and "Eliminar listas" (510).
#pragma once
#include "shell/session.h"

namespace settings {

void changeManagerPassword(shell::Session& s);
void changeSupervisorPassword(shell::Session& s);
void changeAccessPassword(shell::Session& s);

}  // namespace settings
