// The settings and administration screens of the main menu ("Posteos"): colours, printer,
// clock and date, passwords, list header names, activity log, unblocking a draw, browse.
#pragma once
#include "shell/registry.h"

namespace settings {

// Registers every settings screen under its menu option code.
void registerSettings(shell::Registry& reg);

}  // namespace settings
