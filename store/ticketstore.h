// Storing the ticket in progress: its SERIALES record under a new serial, its DETASERI lines, the
// game-mode counters of TIPOLOTE and the day's sold amount per number in NUM_JUGA; and finishing
// a store that a stop interrupted.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/workarea/workarea.h"
#include "shell/bettexts.h"

namespace shell {
struct Session;
}

namespace store {

struct JournalContents;
class StoreJournal;

// What start-up's recovery did with an interrupted store.
struct RecoveryResult {
  double serial = 0;       // the ticket's serial (0 when the journal named none)
  bool completed = false;  // the ticket is whole now; false: it was void (nothing of it stored)
};

// What differs between a ticket sold at this terminal and one stored from elsewhere (a transfer
// file received from another agency).
struct TicketSource {
  std::string seller;     // VENDEDOR of its lines
  bool counters = true;   // its bets add to the TIPOLOTE counters
  // Run once the journal is marked complete and before it is erased, at the store and at its
  // recovery: `whole` true when the ticket is stored, false when it was void (nothing stored).
  std::function<void(bool whole)> settle;
};

// A ticket of this terminal (its seller, its counters kept): its work table (area 12) is emptied
// once the ticket is whole or void.
TicketSource soldHere(shell::Session& s);

// What a store of the sales window adds to storeBets: the bets kept in the journal itself (a
// recovery reads them back from it), and what it shows while it stores.
struct StoreProgress {
  const shell::TicketLists* journalBets = nullptr;
  std::function<void()> begun;                          // the serial taken, the ticket record written
  std::function<void(size_t done, size_t total)> stored;  // after each bet
  int failure = 0;  // why nothing was stored: ENOSPC when the disk is full, 0 when no error number applies
};

// Stores `bets` as one ticket of today with the journal `journal`, the caller holding the
// sold-amount gate and the sales tables open in their areas (3, 4, 7; 2 when counters are kept):
// under the serial gate the serial (`ser`), the journal naming `subject` and planning every step
// synced, the ticket record; then per bet its line, counters and sold amounts as storeTicket
// writes them; every table committed, the journal marked complete, `settle` run, the journal
// erased. False when the serial, the journal or the ticket record could not be taken (nothing
// stored, no journal left).
bool storeBets(shell::Session& s, const shell::TicketLists& bets, const TicketSource& src, StoreJournal& journal,
               const std::string& hor, const std::vector<std::string>& subject, double& ser,
               StoreProgress* progress = nullptr);

// Finishes the store that `jc` (read from `journal`) describes, with the same `bets` and source
// (see resumeStore); a journal already complete is settled and erased.
RecoveryResult resumeBets(shell::Session& s, const shell::TicketLists& bets, const JournalContents& jc,
                          StoreJournal& journal, const TicketSource& src);

// Finishes the store that a journal describes, with `bets` read back from the journal (or, for
// an older journal, from the ticket work table), the sales tables open in their areas (2, 3, 4,
// 7 and the work table in 12): under the sold-amount gate every step found done is kept and every other one written; then the work
// table is emptied and the journal erased.
RecoveryResult resumeStore(shell::Session& s, const shell::TicketLists& bets, const JournalContents& journal);

}  // namespace store
