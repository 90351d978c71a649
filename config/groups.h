// The lottery groups screen "Grupos de Loterias" (groups of lotteries with priority digits, and the
// panel of the first eight lotteries in priority order) and the equivalences heading.
#pragma once
#include "shell/session.h"

namespace config {

// Option code 17. Does nothing when GRUPOS.DBF is missing. Otherwise asks group codes until Esc:
// the group's entries (lottery code found in LOTERIAS, priority 0 to 9) are edited on the list and,
// after "Es correcto ?", written into the group's own records in order, the extra entries
// appended; no record is ever removed and no other group is touched. Closes every table at the end.
void editLotteryGroups(shell::Session& s);

// Option code 110 (no menu item produces it): the window "EQUIVALENCIAS CON OTROS SISTEMAS" with
// its headings; waits for one key and returns. Opens and writes nothing.
void showSystemEquivalences(shell::Session& s);

}  // namespace config
