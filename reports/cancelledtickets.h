// The cancelled tickets report: the tickets cancelled at this terminal on a date, each with its
// lines, in TICKELIM.TXT shown in the viewer, and their summary on the ticket printer (F2).
#pragma once
#include "runtime/value/date.h"
#include "shell/session.h"

namespace reports {

// The screen of option 311.
void reportCancelledTickets(shell::Session& s);

// The viewer's key handler: on F2 prints the summary of the cancellations of `day` at this
// terminal, read from TICKELIM held open in work area 2; any other key does nothing.
void printCancellationSummaryOnF2(shell::Session& s, rt::Date day);

}  // namespace reports
