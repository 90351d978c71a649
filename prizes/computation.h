// The prize computation of one draw: every ticket line of the draw date tested against the
// three places and their approximations, each prize recorded with its totals, the winners list
// kept, and the draw's winning numbers and the lottery's block record written with them.
#pragma once
#include "prizes/draw.h"

namespace shell {
struct Session;
}

namespace prizes {

// How a computation ended.
enum class Computed {
  Written,       // the draw's winning numbers, prizes and totals written
  GatesRefused,  // the totals' gates could not be taken: nothing computed, nothing written
  NotWritten,    // the write was refused (`failure`: ENOSPC for a full disk): nothing written
};

// The paid prize records a computation found for its draw (kept by a re-run): how many, and how
// many of them no prize of this computation covers (the numbers changed; they stay paid).
struct KeptPaid {
  int paid = 0;
  int notWon = 0;
  Computed outcome = Computed::Written;
  int failure = 0;
};

// Runs on the tables the results screen opened in their areas (area::...), with MTOTALES
// ordered by MTOTALES.NTX. No key interrupts it. The caller holds the draw's lock. The draw's
// winning numbers, its prizes, their totals and the block record are written as one journalled
// write: all or none. A prize that a paid record of the draw already covers (same ticket, mode,
// sign, place, number and stake) is shown in the list but neither recorded nor added to the totals
// again. The lines are read in `parts` parts at once (0: as many as their number calls for). With
// `rerun` (a manager computing a processed draw again) the draw's earlier results are taken away
// (prizes/rerun.h) in the same write: on a full disk the draw stays as it was. Before anything is
// read, the journals a stop left on the tables are finished (`NotWritten`, EIO, when one could not
// be).
KeptPaid computePrizes(shell::Session& s, const Draw& draw, unsigned parts = 0, bool rerun = false);

}  // namespace prizes
