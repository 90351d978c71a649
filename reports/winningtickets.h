// The winning tickets report: for one draw date and one lottery, a block per winning ticket on the
// ticket printer with its prizes and the amount to pay.
#pragma once
#include "shell/session.h"

namespace reports {

// Asks the draw date and the lottery, tests the printer (init_pto) and prints every ticket of the
// date with prizes in that lottery, in serial order. The main loop calls it by name.
void printWinningTickets(shell::Session& s);

}  // namespace reports
