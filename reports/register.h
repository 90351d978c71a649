// How the program's entry point reaches the reports: the main menu's option codes and, for the
// seller extract that no menu item runs, its procedure name.
#pragma once
#include "shell/registry.h"

namespace reports {

// Registers the day totals (32: TOTALDIA for the manager, TOTALVEN for the others), NUM_GANA (35),
// RES_VENT (37), TICKELIM (311), TICKPAGA (312), MONITOR (517) and the procedure EXTRAERT.
void registerReports(shell::Registry& reg);

}  // namespace reports
