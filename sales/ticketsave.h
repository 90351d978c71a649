// Saving the ticket in progress from the sales screen: F8 stores it, F2 stores and prints it. The
// final limit check and the store (store/ticketstore.h) under the sold-amount gate, with the
// "Grabando ..." window, and the seller told why a ticket was not stored.
#pragma once
#include <string>
#include <vector>

#include "sales/salestate.h"

namespace sales {

struct LimitNote;
struct ClosedLottery;

enum class StoreResult {
  Stored,   // the whole ticket stored and committed (st.serial its serial)
  Refused,  // a lottery of the ticket may no longer sell (its bets taken off the ticket), or the
            // final limit check refused or cut a bet (cut amounts kept in the ticket); the windows
            // shown after the gate was released: nothing stored
  Failed,   // a gate, the disk space, the journal or the ticket record could not be had: nothing
            // stored, and the seller was told why ("Disco lleno: ..." for a full disk)
};

// The whole store of the ticket in progress, in list order (see store/ticketstore.cpp for the write
// order and what a stop leaves behind): under the sold-amount gate the look at the ticket's
// lotteries (closedLotteries: the bets of one that may no longer sell leave the ticket) and the
// final limit check, the ticket
// record under a new serial, per bet its DETASERI line, TIPOLOTE counters and the NUM_JUGA
// amounts of every number it covers (ten for a run), under the "Grabando ..." window and its
// progress bar; all committed. The disk space of every record and index page the store may add is
// set aside before the journal is written: a full disk refuses the ticket before anything changes. `hor` is the time text stored with the ticket record.
// With `printing` (F2) the bets are sorted (sortTicket) once the final check passed them in their
// order of entry, and the store's journal is left complete, its subject "IMPRIMIR", for the caller
// to clear once the ticket is printed (store/ticketstore.h).
// With `notesLeft`, the final check's refusals and cuts are put there for the caller to show
// (showLimitNotes) rather than shown here, where Alt-C is held; with `closedLeft`, the closed
// lotteries whose bets left the ticket, for the caller to tell (refuseClosedBets).
StoreResult storeTicket(shell::Session& s, SalesState& st, const std::string& hor, bool printing = false,
                        std::vector<LimitNote>* notesLeft = nullptr, std::vector<ClosedLottery>* closedLeft = nullptr);

// Replaces the ticket by the same bets ordered through the ticket work table (area 12,
// emptied first): lottery, then mode, then number text, equal keys in their former order.
void sortTicket(shell::Session& s, SalesState& st);

// F8: The ticket stored in order of entry, the screen restored from st.emptyScreen. False when
// nothing was stored (a closed lottery's bets taken off, refused by the final limit check, or a
// failure): the ticket stays.
bool storeTicketUnprinted(shell::Session& s, SalesState& st);

enum class TicketOutcome {
  Abandoned,  // printer check left with Esc or the store failed: nothing stored, ticket as
              // it was
  Refused,    // a closed lottery's bets left the ticket, or the final limit check refused or cut
              // a bet: nothing stored, the ticket cut, in its order of entry
  Stored,     // stored and printed
  Unprinted,  // stored; the printer failed and its error box was left: the ticket is stored all
              // the same and must never be stored again
};

// F2: Printer target init_pto and its check, the final limit check, the bets sorted, the whole
// ticket stored and committed (storeTicket), then printed, the screen restored from st.emptyScreen.
// `printerFoundReady`: the printer in use was found ready just before, in the same F2; the check is
// then made only when init_pto names another printer.
TicketOutcome storeAndPrintTicket(shell::Session& s, SalesState& st, bool printerFoundReady = false);
// Whether the look at the printer in use stands for the ticket's printer (init_pto names that same
// device): storeAndPrintTicket then makes no check of its own after one just made.
bool printerLookStands(shell::Session& s);

// What the sales screen does with its screen ready, before it reads the next key (and as it is
// left): the journal of the last ticket printed ended, when another terminal was making its tables
// durable as F2 ended, then the last ticket's tables made durable (store::settleWritten).
void settleLastTicket(shell::Session& s, SalesState& st);

}  // namespace sales
