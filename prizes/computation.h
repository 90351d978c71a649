// The prize computation of one draw: every ticket line of the draw date tested against the
// three places and their approximations, each prize recorded with its totals, the winners list
// kept, and the lottery's block record written at the end.
#pragma once
#include "prizes/draw.h"

namespace shell {
struct Session;
}

namespace prizes {

// The paid prize records a computation found for its draw (kept by a re-run): how many, and how
// many of them no prize of this computation covers (the numbers changed; they stay paid).
struct KeptPaid {
  int paid = 0;
  int notWon = 0;
};

// Runs on the tables the results screen opened in their areas (area::...), with MTOTALES
// ordered by MTOTALES.NTX. No key interrupts it. The caller holds the draw's lock. A prize that a
// paid record of the draw already covers (same ticket, mode, sign, place, number and stake) is
// shown in the list but neither recorded nor added to the totals again.
KeptPaid computePrizes(shell::Session& s, const Draw& draw);

}  // namespace prizes
