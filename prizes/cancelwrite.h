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

// The journal of a cancellation, beside the tables (one cancellation runs at a time, under its gate).
inline constexpr const char* kJournal = "ELIMTICK.JRN";

// A cancellation that a stop interrupted, found and finished.
struct Interrupted {
  bool found = false;  // there was one, and it is settled now
  bool whole = false;  // the ticket is cancelled whole; false: nothing of it was written
  double serial = 0;
};

// Under the cancellation and sold-amount gates: finishes the cancellation whose journal a stop
// left (at any terminal) and erases the journal.
Interrupted finishInterrupted(shell::Session& s);
// The same at start-up: takes both gates itself (tables closed).
Interrupted recoverInterrupted(shell::Session& s);

// Steps 8 and 9 for ticket `ser` (the cancellation tables open in their areas). Under the gate the
// cancelled test and the lines are read again and every sold amount the lines give back is checked
// to be there in full before anything is written (a cancellation a stop left is finished first); then, line by line, the amount of every number
// it covers is taken off the sold-amount row of its date, lottery, mode, number and sign (a row
// reaching 0 is deleted) and the line deleted; then the TICKELIM record, one NUM_ELIM record per
// line and the deletion of the matching MTOTALES record; all committed.
Result cancelTicket(shell::Session& s, double ser);

}  // namespace prizes::cancel
