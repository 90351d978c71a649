// Storing the ticket in progress: its SERIALES record under a new serial, its DETASERI lines, the
// game-mode counters of TIPOLOTE and the day's sold amount per number in NUM_JUGA.
#pragma once
#include <cstdint>
#include <string>

#include "sales/salestate.h"

namespace sales {

// The ticket record: under the serial lock shared by every terminal, st.ser := the last serial
// of SERIALES (area 3, SERIAL order) plus one (1 for an empty table), taken again while a seek
// finds it; with `lockLast` (the F8 path) the last record is locked first, retried until granted.
// The record (SERIAL, FECHA today, HORA `hor`) is appended, committed and every lock of area 3
// released. False, with nothing stored, when the lock or the append was refused.
bool storeTicketRecord(shell::Session& s, SalesState& st, bool lockLast, const std::string& hor);

// The lines of ticket st.ser in list order, under the "Grabando ..." window and its progress bar:
// per bet a DETASERI line, the TIPOLOTE counters (when the lottery and mode have a record) and
// the NUM_JUGA amount of every number the bet covers (ten for a run), each changed record under
// its lock. Commits nothing; the caller commits or closes.
void storeLines(shell::Session& s, SalesState& st);

// Adds `cents` to today's sold amount of one number of list "2" under `sign` (NUM_JUGA open in
// area::NUM_JUGA): the record of that key under its lock, or a new record added under the gate
// that every terminal takes for new keys.
void addToSoldAmount(shell::Session& s, const std::string& lot, const std::string& tip, int number,
                     const std::string& sign, int64_t cents);

// Replaces the five lists by the same bets ordered through the ticket work table (area 12,
// emptied first): lottery, then mode, then number text, equal keys in their former order.
void sortTicket(shell::Session& s, SalesState& st);

// SALVAR (F8): the ticket record (the F8 way) and its lines in order of entry, the screen
// restored from st.prog. False when the ticket record could not be stored (no line stored).
bool SALVAR(shell::Session& s, SalesState& st);

enum class TicketOutcome {
  Abandoned,  // printer check left with Esc or ticket record refused: nothing stored, lists as
              // they were
  Stored,     // stored and printed
  Unprinted,  // stored; the printer failed and its error box was left: the ticket is stored all
              // the same and must never be stored again
};

// TICKET (F2): printer target init_pto and its check, the bets sorted, the ticket record stored,
// the ticket printed, the lines stored, all tables committed, the screen restored from st.prog.
TicketOutcome TICKET(shell::Session& s, SalesState& st);

}  // namespace sales
