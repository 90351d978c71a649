// The three password dialogues of the main menu: the manager's (58), the supervisor's (59) and
// the access password of ticket cancellation and "Eliminar listas" (510).
#pragma once
#include "shell/session.h"

namespace settings {

void CLAV_GER(shell::Session& s);
void CLAV_SUP(shell::Session& s);
void CAMB_CLA(shell::Session& s);

}  // namespace settings
