// How the program's entry point reaches the cash reconciliation screens: by their option codes of
// the main menu.
#pragma once
#include "shell/registry.h"

namespace cash {

// Registers TAB_RENG (210) and MOV_INGA (211).
void registerCash(shell::Registry& reg);

}  // namespace cash
