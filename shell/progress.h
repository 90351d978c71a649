// The progress bar a screen shows while it stores the lines of a ticket: 60 cells that fill as
// the steps go by, with the count of steps below.
#pragma once
#include "shell/session.h"

namespace shell {

// Step n of `total` in the current colour: at step 1 the empty bar of 60 "░" at (row, col); then
// INT(n * 60 / total) "█" from (row, col); at (row + 1, col + 26) n right-aligned in 5, "/" and
// the total without leading blanks. Nothing is erased between steps. A total of 0 fills nothing.
void drawProgressStep(Session& s, int row, int col, double n, double total);

}  // namespace shell
