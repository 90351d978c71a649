// How the program's entry point reaches the reports: the main menu's option codes and, for the
// seller extract that no menu item runs, its procedure name.
#pragma once
#include "shell/registry.h"

namespace reports {

// Registers the day totals (32: the agency's for the manager, the terminal's for the others), the
// winning numbers calendar (35), the period summary (37), the cancelled (311) and paid (312) tickets,
// the sales list (315), the sales monitor (517) and the procedures "EXTRAERT" (the seller extract)
// and "TICK_GAN" (the winning tickets report).
void registerReports(shell::Registry& reg);

}  // namespace reports
