// How the program's entry point reaches the configuration screens: every one of them by its option
// code of the main menu.
#pragma once
#include "shell/registry.h"

namespace config {

// Registers the lotteries (11), the game modes (12), the ticket design (14), the sales limits (15),
// the lottery groups (17) and the equivalences with other systems (110).
void registerConfig(shell::Registry& reg);

}  // namespace config
