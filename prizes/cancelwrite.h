// The cancellation itself, under the cancellation gate: tested again, then either done whole (every
// sold amount given back to the row of its line's own sign, every line deleted, the cancellation
// recorded) or not done at all, with the reason.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "prizes/cancelareas.h"
#include "shell/session.h"
#include "store/step.h"

namespace prizes::cancel {

enum class Outcome {
  Done,              // cancelled whole
  AlreadyCancelled,  // another terminal cancelled it first: nothing written
  NoLines,           // the ticket has no lines (left): nothing written
  SoldMissing,       // a sold amount to give back is missing or too small: nothing written
  GateRefused,       // the cancellation gate could not be taken: nothing written
  NotWritten,        // the disk refused the write (full, or failing): nothing written
  HasPrizes,         // a computation recorded a prize of the ticket: nothing written
  DrawBusy,          // a draw of the ticket could not be held: nothing written
  Stuck,             // a journal a stop left on the tables could not be finished (`stuck`)
  Closed,            // a line's lottery closed meanwhile: nothing written
  ListIssued,        // a line's list was issued meanwhile (a seller waits for the manager): nothing written
};

struct Result {
  Outcome outcome = Outcome::Done;
  std::string missing;  // SoldMissing: lottery and number whose sold amount is missing
  int failure = 0;      // NotWritten: ENOSPC when the disk is full, else the error
  std::optional<store::Stuck> stuck;  // Stuck: the journal and its stopped step
};

// This terminal's cancellation journal: its work table's name with the extension ELI.
std::string cancellationJournal(const shell::Session& s);

// The step of a cancellation (store/step.h): under the cancellation and sold-amount gates, and the
// draws of the ticket's lines held for reading, it reads the ticket, its lines, the sold amounts,
// the cancelled lines (cancelled already), the prizes (has prizes), the issued lists (written under
// the sold-amount gate: store/lotteryclosing.h) and the agency totals, and writes the lines, the
// sold amounts, the cancellation records and the agency totals.
inline const store::StepTables kCancellationStep{
    {{"NUM_ELIM", store::Gate::Cancellation}, {"NUM_JUGA", store::Gate::SoldAmounts}},
    {"SERIALES", "DETASERI", "NUM_JUGA", "NUM_ELIM", "GANADORE", "MTOTALES", "ILISTAS"},
    {"DETASERI", "NUM_JUGA", "TICKELIM", "NUM_ELIM", "MTOTALES"}};
inline const std::vector<std::string> kCancellationTables = kCancellationStep.finished();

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

// The cancellation's write for ticket `ser` (the cancellation tables open in their areas), as the
// step kCancellationStep: under its gates the journals a stop left on its tables are finished, the
// lines read, the draws of the lines held for reading (waited for while computed) and the journals
// finished again; then the cancelled test, the prizes test, each line's lottery still open and its
// list not issued (cancelchecks.h: lineBar, read now, after the confirmation) and every sold amount the lines give
// back are checked before anything is written; then, line by line, the amount of every number
// it covers is taken off the sold-amount row of its date, lottery, mode, number and sign (a row
// reaching 0 is deleted) and the line deleted; then the TICKELIM record, one NUM_ELIM record per
// line and the deletion of the matching MTOTALES record; all committed.
Result cancelTicket(shell::Session& s, double ser);

}  // namespace prizes::cancel
