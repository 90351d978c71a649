// How the program's entry point reaches the exchange screens: each by its option code of the
// main menu.
#pragma once
#include "shell/registry.h"

namespace exchange {

// Registers sending the sales (213), checking a transfer disk (214), receiving sales (215) and the
// receiving phone numbers (515).
void registerExchange(shell::Registry& reg);

}  // namespace exchange
