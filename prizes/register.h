// How the program's entry point reaches the prize screens: every one of them by its option code of
// the main menu.
#pragma once
#include "shell/registry.h"

namespace prizes {

// Registers the draw's results and prizes (24), paying a winning ticket (25) and cancelling a
// ticket (27).
void registerPrizes(shell::Registry& reg);

}  // namespace prizes
