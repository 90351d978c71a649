// How the program's entry point reaches the configuration screens: every one of them by its option
// code of the main menu.
#pragma once
#include "shell/registry.h"

namespace config {

// Registers AM_LOTER (11), TIPOLOTE (12), AGENCIA (14), JUGADA_N (15), GRUPOS (17) and
// EQUIVALE (110).
void registerConfig(shell::Registry& reg);

}  // namespace config
