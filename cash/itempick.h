// The pick list of cash line items "Renglones" that the movements screen opens for a blank code.
#pragma once
#include <string>

#include "shell/session.h"

namespace cash {

// Over TAB_RENG in the selected work area (TCODIGO controlling), from the record it stands on.
// Enter puts the highlighted item's code into `cod` and returns true: the caller takes that code
// at once, as if typed and confirmed. Esc leaves `cod` as it was and returns false; an empty table
// returns false at once. The screen under the window is restored and `colvent` is current
// afterwards.
bool pickLineItem(shell::Session& s, std::string& cod);

}  // namespace cash
