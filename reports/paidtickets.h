// The paid tickets report: every ticket paid on a date at any terminal, with its amount, and the
// count and sum of them, on the ticket printer.
#pragma once
#include "shell/session.h"

namespace reports {

// The screen of option 312.
void printPaidTickets(shell::Session& s);

}  // namespace reports
