// The prize computation of one draw: every ticket line of the draw date tested against the
// three places and their approximations, each prize recorded with its totals, the winners list
// kept, and the lottery's block record written at the end.
#pragma once
#include "prizes/draw.h"

namespace shell {
struct Session;
}

namespace prizes {

// Runs on the tables the results screen opened in their areas (area::...), with MTOTALES
// ordered by MTOTALES.NTX. No key interrupts it. The caller holds the draw's lock.
void computePrizes(shell::Session& s, const Draw& draw);

}  // namespace prizes
