// The sales list on the ticket printer: today's sold amount of every number of one lottery and
// game mode, three to a line in condensed print, with their count and total.
#pragma once
#include "shell/session.h"

namespace reports {

// Asks the lottery and the game mode, tests the printer (init_pto) and prints the day's numbers
// of that lottery and mode with their amounts. Writes no table: the lottery goes on selling.
void printSalesList(shell::Session& s);

}  // namespace reports
