// How the program's entry point reaches the number lists: the menu's option codes 31, 38 and 39.
#pragma once
#include "shell/registry.h"

namespace lists {

// Registers the screens 31 ("Lista del día") and 38, 39 (the numbers sold above or below an
// amount).
void registerLists(shell::Registry& reg);

}  // namespace lists
