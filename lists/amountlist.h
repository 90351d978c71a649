// The amount-filtered number list (menu options 38 and 39): today's numbers of one lottery and
// mode sold for at least (38) or less than (39) an amount, and its export table.
#pragma once
#include "shell/session.h"

namespace lists {

// Shows or prints the numbers whose amount under one sign reaches the amount typed (option 38)
// or stays below it (any other option); the third destination writes the export table. Never
// closes the lottery.
void listNumbersByAmount(shell::Session& s);

}  // namespace lists
