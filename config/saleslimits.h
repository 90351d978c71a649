// "Jugada por número": the normal and lay-off limits of each lottery and game mode (TODO_POR) and
// the per-number maximums of its exception list or its zodiac seeding (BS_NUMER).
#pragma once
#include "shell/registry.h"
#include "shell/session.h"

namespace config {

// Option code 15. Opens LOTERIAS (1), TIPOLOTE (2), TODO_POR (3) and BS_NUMER (4, with BS_NUMER
// then BS_NUME2) shared and repeats its passes (lottery and zodiac answer, mode and delete answer,
// limits, then the zodiac seeding or the exception list) until Esc at the lottery, which closes
// every table; "Eliminar Limites" "S" deletes every per-number row of the lottery and ends the
// screen with the tables open. The index files must exist.
void editSalesLimits(shell::Session& s);

}  // namespace config
