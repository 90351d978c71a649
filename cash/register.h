// How the program's entry point reaches the cash reconciliation screens: by their option codes of
// the main menu.
#pragma once
#include "shell/registry.h"

namespace cash {

// Registers the line-item editor (210) and the cash movements screen (211).
void registerCash(shell::Registry& reg);

}  // namespace cash
