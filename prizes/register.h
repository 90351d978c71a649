// How the program's entry point reaches the prize screens: each by its option code of the main
// menu.
#pragma once
#include "shell/registry.h"

namespace prizes {

// Registers NGANADOR (24).
void registerPrizes(shell::Registry& reg);

}  // namespace prizes
