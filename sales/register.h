// How the program's entry point reaches the sales screen: by its option code of the main menu, and
// start-up's recovery of an interrupted ticket store by its name.
#pragma once
#include "sales/betmodetable.h"
#include "shell/registry.h"

namespace sales {

// Registers option 21: runSalesScreen with the given bet-entry modes, run only when AGENCIA holds a
// record; and start-up's procedure RECUPERA_TICKET, the recovery of an interrupted ticket store.
void registerSales(shell::Registry& reg, BetModes modes = {});

}  // namespace sales
