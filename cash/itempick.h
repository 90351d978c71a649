// The pick list of cash line items "Renglones" that the movements screen opens for a blank code.
#pragma once
#include <string>

#include "shell/session.h"

namespace cash {

// Over TAB_RENG in the selected work area (TCODIGO controlling), from the record it stands on.
// Enter puts the highlighted item's code into `cod` and one Enter key into the type-ahead buffer;
// Esc leaves `cod` and the buffer as they were. An empty table returns at once. The screen under
// the window is restored and `colvent` is current afterwards.
void pickLineItem(shell::Session& s, std::string& cod);

}  // namespace cash
