// "Permuta": the F7 window of the sales-limits exception list, which appends every triple of a
// permutation of a 3- to 9-digit number, all with one amount, to the list of a triples mode.
#pragma once
#include "config/saleslimits_vars.h"
#include "shell/session.h"

namespace config {

// Runs the window over the list's field being edited and ends that field when it returns. Asks
// the lottery (sought in work area 1, which stays selected; Esc: nothing added), the number, the
// morochos question for 4 to 8 digits and the amount; then appends the triples to anum/abol,
// makes num blank, n the free line, lot the window's lottery, and leaves the new lines for the
// editor to draw (drawFrom). Restores the screen it covered and the pending form.
void addPermutationLimits(shell::Session& s, LimitsVars& v);

}  // namespace config
