// Storing the ticket in progress: its SERIALES record under a new serial, its DETASERI lines, the
// game-mode counters of TIPOLOTE and the day's sold amount per number in NUM_JUGA; and finishing
// a store that a stop interrupted.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/workarea/workarea.h"
#include "sales/salestate.h"

namespace sales {

struct JournalContents;
class StoreJournal;

enum class StoreResult {
  Stored,   // the whole ticket stored and committed (st.ser its serial)
  Refused,  // the final limit check refused or cut a bet (its messages shown after the gate was
            // released; cut amounts kept in the ticket): nothing stored
  Failed,   // a gate, the disk space, the journal or the ticket record could not be had: nothing
            // stored, and the seller was told why ("Disco lleno: ..." for a full disk)
};

// The whole store of the ticket in progress, in list order (see storing.cpp for the write order
// and what a stop leaves behind): the final limit check under the sold-amount gate, the ticket
// record under a new serial, per bet its DETASERI line, TIPOLOTE counters and the NUM_JUGA
// amounts of every number it covers (ten for a run), under the "Grabando ..." window and its
// progress bar; all committed. The disk space of every record and index page the store may add is
// set aside before the journal is written: a full disk refuses the ticket before anything changes. `hor` is the time text stored with the ticket record.
StoreResult storeTicket(shell::Session& s, SalesState& st, const std::string& hor);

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

// Stores `bets` as one ticket of today with the journal `journal`, the caller holding the
// sold-amount gate and the sales tables open in their areas (3, 4, 7; 2 when counters are kept):
// under the serial gate the serial (`ser`), the journal naming `subject` and planning every step
// synced, the ticket record; then per bet its line, counters and sold amounts as storeTicket
// writes them; every table committed, the journal marked complete, `settle` run, the journal
// erased. False when the serial, the journal or the ticket record could not be taken (nothing
// stored, no journal left).
bool storeBets(shell::Session& s, const std::vector<shell::Bet>& bets, const TicketSource& src, StoreJournal& journal,
               const std::string& hor, const std::vector<std::string>& subject, double& ser);

// Finishes the store that `jc` (read from `journal`) describes, with the same `bets` and source
// (see resumeStore); a journal already complete is settled and erased.
RecoveryResult resumeBets(shell::Session& s, const std::vector<shell::Bet>& bets, const JournalContents& jc,
                          StoreJournal& journal, const TicketSource& src);

// Finishes the store that a journal describes, with `bets` read back from the journal (or, for
// an older journal, from the ticket work table), the sales tables open in their areas (2, 3, 4,
// 7 and the work table in 12): under the sold-amount gate every step found done is kept and every other one written; then the work
// table is emptied and the journal erased.
RecoveryResult resumeStore(shell::Session& s, const std::vector<shell::Bet>& bets, const JournalContents& journal);

// Replaces the ticket by the same bets ordered through the ticket work table (area 12,
// emptied first): lottery, then mode, then number text, equal keys in their former order.
void sortTicket(shell::Session& s, SalesState& st);

// SALVAR (F8): the ticket stored in order of entry, the screen restored from st.prog. False when
// nothing was stored (refused by the final limit check, or a failure): the ticket stays.
bool SALVAR(shell::Session& s, SalesState& st);

enum class TicketOutcome {
  Abandoned,  // printer check left with Esc or the store failed: nothing stored, ticket as
              // they were
  Refused,    // the final limit check refused or cut a bet: nothing stored, the ticket sorted
              // and cut
  Stored,     // stored and printed
  Unprinted,  // stored; the printer failed and its error box was left: the ticket is stored all
              // the same and must never be stored again
};

// TICKET (F2): printer target init_pto and its check, the bets sorted, the whole ticket stored
// and committed (storeTicket), then printed, the screen restored from st.prog.
TicketOutcome TICKET(shell::Session& s, SalesState& st);

}  // namespace sales
