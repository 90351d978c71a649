// The cancellation itself, under the cancellation gate: tested again, then either done whole (every
// sold amount given back to the row of its line's own sign, every line deleted, the cancellation
// recorded) or not done at all, with the reason.
#pragma once
#include <string>
#include <vector>

#include "prizes/cancelareas.h"
#include "shell/session.h"

namespace prizes::cancel {

enum class Outcome {
  Done,              // cancelled whole
  AlreadyCancelled,  // another terminal cancelled it first: nothing written
  NoLines,           // the ticket has no lines (left): nothing written
  SoldMissing,       // a sold amount to give back is missing or too small: nothing written
  GateRefused,       // the cancellation gate could not be taken: nothing written
  NotWritten,        // the disk refused the write (full, or failing): nothing written
};

struct Result {
  Outcome outcome = Outcome::Done;
  std::string missing;  // SoldMissing: lottery and number whose sold amount is missing
  int failure = 0;      // NotWritten: ENOSPC when the disk is full, else the error
};

// This terminal's cancellation journal: its work table's name with the extension ELI.
std::string cancellationJournal(const shell::Session& s);

// The tables a cancellation reads and writes: every journal a stop left on them is finished before
// the cancellation reads them (store/hotjournals.h).
inline const std::vector<std::string> kCancellationTables{"SERIALES", "DETASERI", "NUM_JUGA", "TICKELIM",
                                                           "NUM_ELIM", "MTOTALES", "GANADORE"};

// A cancellation of this terminal that a stop interrupted, and what became of it.
struct Interrupted {
  bool found = false;  // there was one, and it is settled now
  bool whole = false;  // the ticket is cancelled whole; false: nothing of it was written
  double serial = 0;
};

// Start-up (tables closed): this terminal's cancellation journal, when a stop left it pending,
// finished (or voided); when it tells of a cancellation a stop cut (finished since by anyone, or
// completed before the stop), what became of it returned and the journal cleared.
Interrupted recoverInterrupted(shell::Session& s);

// The cancellation's write for ticket `ser` (the cancellation tables open in their areas). Under the gate the
// journals a stop left on the cancellation's tables are finished, the cancelled test and the lines
// are read again and every sold amount the lines give back is checked to be there in full before
// anything is written; then, line by line, the amount of every number
// it covers is taken off the sold-amount row of its date, lottery, mode, number and sign (a row
// reaching 0 is deleted) and the line deleted; then the TICKELIM record, one NUM_ELIM record per
// line and the deletion of the matching MTOTALES record; all committed.
Result cancelTicket(shell::Session& s, double ser);

}  // namespace prizes::cancel
