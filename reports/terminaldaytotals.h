// The terminal's day totals: today's gross of this terminal per lottery stored in TOTALCAJ and
// printed as a day-total ticket.
#pragma once
#include "shell/session.h"

namespace reports {

// The screen of option 32 for every user type but the manager.
void printTerminalDayTotals(shell::Session& s);

}  // namespace reports
