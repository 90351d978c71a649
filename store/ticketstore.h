// Storing the ticket in progress: its SERIALES record under a new serial, its DETASERI lines, the
// game-mode counters of TIPOLOTE and the day's sold amount per number in NUM_JUGA, as one
// journalled write (store/writeplan.h).
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/workarea/workarea.h"
#include "shell/bettexts.h"
#include "store/drawlock.h"
#include "store/soldrecords.h"
#include "store/step.h"

namespace shell {
struct Session;
}

namespace store {

// The tables a ticket's store writes: every writer of them finishes the journals a stop left on
// them first (store/hotjournals.h).
inline const std::vector<std::string> kStoreTables{"SERIALES", "DETASERI", "NUM_JUGA", "TIPOLOTE"};

// The step of a ticket's store from the sales window (store/step.h): under the sold-amount gate,
// and the draws of today of the ticket's lotteries held for reading (drawsOfToday), it reads the
// sold amounts (limits), the winning numbers (draw entered), the issued lists (every writer of
// them takes the sold-amount gate: store/lotteryclosing.h) and the tables it writes (the serial
// under the serial gate, storeBets), and writes the ticket, its lines, the counters and the sold
// amounts.
inline const StepTables kTicketStep{{{"NUM_JUGA", Gate::SoldAmounts}},
                                    {"SERIALES", "DETASERI", "NUM_JUGA", "TIPOLOTE", "NGANADOR", "ILISTAS"},
                                    kStoreTables};
// A diskette's receipt: the same under the receipt gate first (one receipt at a time).
inline const StepTables kReceiptStep{{{"DETASERI", Gate::Receipt}, {"NUM_JUGA", Gate::SoldAmounts}},
                                     {"SERIALES", "DETASERI", "NUM_JUGA", "TIPOLOTE", "NGANADOR"},
                                     kStoreTables};

// The draws of today of the lotteries of `bets`, held for reading (each waited for while it is
// computed), so that no computation of them reads the lines while the ticket adds to them, and the
// step's journals finished again (a computation of one of them that stopped before the hold).
// False when a hold or a journal could not be had (`step` tells which).
bool holdDrawsOfToday(shell::Session& s, Step& step, DrawsHeld& held, const std::vector<shell::Bet>& bets);
// The same holds taken with the step's gates, before its one look for hot journals
// (Step's HeldWithGates): `held` made anew each time the gates are taken, let go with them.
HeldWithGates drawsOfTodayWithGates(shell::Session& s, std::optional<DrawsHeld>& held,
                                    const std::vector<shell::Bet>& bets);

// What differs between a ticket sold at this terminal and one stored from elsewhere (a transfer
// file received from another agency).
struct TicketSource {
  std::string seller;     // VENDEDOR of its lines
  bool counters = true;   // its bets add to the TIPOLOTE counters
  // Run once the ticket is whole (`whole` true) and its journal complete, before the journal is
  // cleared; and, by what ends the journal of a ticket a stop cut, with `whole` false when the
  // ticket was void (nothing stored).
  std::function<void(bool whole)> settle;
};

// A ticket of this terminal (its seller, its counters kept): its work table (area 12) is emptied
// once the ticket is whole or void.
TicketSource soldHere(shell::Session& s);

// This terminal's ticket journal: its work table's name with the extension JRN.
std::string ticketJournal(const shell::Session& s);

// What a store of the sales window adds to storeBets: what it shows while it stores.
struct StoreProgress {
  std::function<void()> begun;                          // the serial taken, the ticket record written
  std::function<void(size_t done, size_t total)> stored;  // after each write of the store
  int failure = 0;  // why nothing was stored: ENOSPC when the disk is full, 0 when no error number applies
  // The journal left complete (or written in place) once the ticket is whole, for the caller to end
  // (endKeptJournal) when it has printed the ticket: a stop before that leaves the ticket told as
  // stored unprinted.
  bool keep = false;
  // The tables written in place and made durable later (WritePlan::Options::durableLater, then
  // settleWritten): the ticket is whole once its journal is on disk.
  bool durableLater = false;
  // The sold-amount records the final limit check found under the gate the caller still holds
  // (none: every key is sought).
  const SoldRecords* soldFound = nullptr;
  // The stamp of the step's look at the data directory (Step::namesStamp()), made before the serial
  // gate is taken: its file found at the name after a look under the same stamp is not looked at
  // again (GateLock). None: the name looked at.
  const rt::fs::DirStamp* namesSeen = nullptr;
};

// Stores `bets` as one ticket of today with the journal file `journal` (beside the tables), the
// caller holding the sold-amount gate, having finished the journals a stop left on the sales
// tables, and with the sales tables open in their areas (3, 4, 7; 2 when counters are kept):
// under the serial gate the serial (`ser`) and the plan of every record the ticket writes, its
// disk space set aside, the journal (its subject: "TICKET <serial>", "FECHA <dd/mm/yyyy>",
// "HORA <hora>", then `subject`) synced, the ticket record; then the lines, the counters and the
// sold amounts; every table committed, the journal complete, `settle` run, the journal cleared.
// False when the serial, the space or the journal could not be had (nothing stored, no journal
// pending).
bool storeBets(shell::Session& s, const std::vector<shell::Bet>& bets, const TicketSource& src,
               const std::string& journal, const std::string& hor, const std::vector<std::string>& subject, double& ser,
               StoreProgress* progress = nullptr);

}  // namespace store
