// How the program's entry point reaches the exchange screens: each by its option code of the
// main menu.
#pragma once
#include "shell/registry.h"

namespace exchange {

// Registers ENVIAR4 (213) and TELEFONO (515).
void registerExchange(shell::Registry& reg);

}  // namespace exchange
