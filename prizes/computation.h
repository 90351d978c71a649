// The prize computation of one draw: every ticket line of the draw date tested against the
// three places and their approximations, each prize recorded with its totals, the winners list
// kept, and the draw's winning numbers and the lottery's block record written with them.
#pragma once
#include <optional>
#include <string>

#include "prizes/draw.h"
#include "store/hotjournals.h"

namespace shell {
struct Session;
}

namespace prizes {

// How a computation ended.
enum class Computed {
  Written,       // the draw's winning numbers, prizes and totals written
  GatesRefused,  // the totals' gates could not be taken: nothing computed, nothing written
  NotWritten,    // the write was refused (`failure`: ENOSPC for a full disk): nothing written
  TooWide,       // a prize or a total its field cannot hold (`tooWide`, `tooWideIn`): nothing written
  Stuck,         // a journal a stop left on the tables could not be finished (`stuck`): nothing
                 // computed, nothing written
};

// The paid prizes a computation found for its draw (kept by a re-run), a prize of a ticket line
// and place paid in one record or several: how many, and how many of them this computation finds
// no longer won, won for less than was paid (both stay paid) or won for more (the difference
// recorded, to be paid).
struct KeptPaid {
  int paid = 0;
  int notWon = 0;
  int less = 0;
  int more = 0;
  Computed outcome = Computed::Written;
  int failure = 0;
  std::string tooWide;    // "El premio del ticket 00000001"
  std::string tooWideIn;  // the table: "GANADORE"
  std::optional<store::Stuck> stuck;
};

// Runs on the tables the results screen opened in their areas (area::...), with MTOTALES
// ordered by MTOTALES.NTX. No key interrupts it. The caller holds the draw's lock. The draw's
// winning numbers, its prizes, their totals and the block record are written as one journalled
// write: all or none, whole once the journal is on disk; the files it wrote are made durable
// later (store::settleWritten on computationJournal(): the results screen does it while the user
// reads the outcome, and the next step on these tables does it first). A prize that the paid
// records of the same prize of the draw (same ticket, mode, sign, place, number and stake) already
// cover is shown in the list but neither recorded nor added to the totals again; one they cover in
// part is recorded, and added to the totals, for the difference. The lines are read in `parts`
// parts at once (0: as many as their number calls for). With `rerun` (a manager computing a
// processed draw again) the draw's earlier results are taken away (prizes/rerun.h) in the same
// write: on a full disk the draw stays as it was. A prize or total too wide for its field is told
// (`TooWide`) and nothing is written. Before anything is read, under the totals' gates
// (store/step.h: prizes::kComputationStep), the journals a stop left on the tables are finished
// (`Stuck` when one could not be).
KeptPaid computePrizes(shell::Session& s, const Draw& draw, unsigned parts = 0, bool rerun = false);

}  // namespace prizes
