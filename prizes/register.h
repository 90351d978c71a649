// How the program's entry point reaches the prize screens: every one of them by its option code of
// the main menu.
#pragma once
#include "shell/registry.h"

namespace prizes {

// Registers NGANADOR (24, the draw's results and prizes), GANADOR (25, paying a winning ticket) and
// ELIMTICK (27, cancelling a ticket).
void registerPrizes(shell::Registry& reg);

}  // namespace prizes
