// The exception list of the sales-limits screen ("Menos los números"): per-number maximums of one
// lottery and mode, edited line by line in rows 13 to 21, with runs "*", F6 and the F7 permutations.
#pragma once
#include <string>

#include "config/saleslimits_vars.h"
#include "shell/session.h"

namespace config {

// Loads the list from the rows that seekRows found (`found`), binds F6 (and F7 for mode "3") and
// edits it until it is left: Esc at an amount (nothing saved), or Esc at a number, which asks
// "Es correcto ?" (Sí replaces the stored rows) and restores `saved`, except for a list that was
// not loaded and stays empty, which is left at once. The bindings stay for the caller to clear.
void exceptionList(shell::Session& s, LimitsVars& v, bool found, const std::string& saved);

// F6: with at least one line in the list, ends the form being read (the editor then deletes the
// line under the cursor); with an empty list it does nothing.
void deleteLimitLineOnF6(shell::Session& s, const LimitsVars& v);

// The run of num: the first "*" replaced by 0 … 9 gives ten lines with the amount bs at the end
// of the list (each cut to ndig characters and read from its leading digits); num becomes blank,
// the lines from n on are drawn from row linea, and the cursor goes to the free line.
void expandRunIntoLimitLines(shell::Session& s, LimitsVars& v);

}  // namespace config
