// Closing a lottery for a day (its issued-list record in ILISTAS) and opening it again: the one
// step every writer of the issued lists runs, so that no ticket is sold nor cancelled on a
// lottery whose list goes out between the check and the write.
#pragma once
#include <optional>
#include <string>

#include "runtime/value/date.h"
#include "runtime/workarea/workarea.h"
#include "store/step.h"

namespace shell {
struct Session;
}

namespace store {

// The step of the issued lists (store/step.h): under the sold-amount gate, the one under which a
// ticket's store (kTicketStep) and a cancellation read the issued lists to decide, and then the
// closing gate of ILISTAS, it reads and writes the issued lists.
inline const StepTables kClosingStep{{{"NUM_JUGA", Gate::SoldAmounts}, {"ILISTAS", Gate::Closing}}, {"ILISTAS"},
                                     {"ILISTAS"}};

// This terminal's journal of the issued lists: its work table's name with the extension CIE.
std::string closingJournal(const shell::Session& s);

// An issued-list record to write.
struct ClosingRecord {
  rt::Date date;
  std::string lottery;
  std::string mode;  // TIPO
  std::string hora;  // HORA: the time of issue, or "CIERRE LOT"
  // True: a record of the date and lottery in any mode leaves it unwritten (the sales screen's
  // closing, the drive outlets); false: only one of the same mode does (a printed list).
  bool anyMode = true;
};

// What a step of the issued lists came to.
struct Closing {
  bool gatesHeld = true;         // false: a gate could not be had (nothing written)
  bool written = false;          // records were written
  int failure = 0;               // nothing written: ENOSPC when the disk is full, else the error
  std::optional<Stuck> stuck;    // a journal on ILISTAS could not be finished (nothing written)
};

// `r` appended to `ilistas` (ILISTAS open with its index ILISTAS in a work area) as the step
// kClosingStep: its gates taken and the journals a stop left on ILISTAS finished (their replay
// writes each record with its key), the index checked against the table; the record sought
// again; when it is not there, appended through this terminal's journal, on disk before the gates go. rt::Error when
// the table or its index cannot be written (the journal then stays for whoever comes next).
Closing closeForDay(shell::Session& s, rt::WorkArea& ilistas, const ClosingRecord& r);

// Every record of `date` and `lottery` in `ilistas` (open as above) marked deleted, the same way:
// the lottery sells again that day. `written` false when there was none.
Closing reopenForDay(shell::Session& s, rt::WorkArea& ilistas, rt::Date date, const std::string& lottery);

}  // namespace store
