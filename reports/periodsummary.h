// The period sales summary: the day totals of a period per date and lottery, to the viewer or to
// the printer.
#pragma once
#include "shell/session.h"

namespace reports {

// Asks the period and the destination, then writes the summary to a report file shown in the
// viewer (and erased afterwards) or to the printer.
void reportPeriodSummary(shell::Session& s);

// Key handler of the summary's viewer: Home puts 95 Left keys into the type-ahead buffer, End
// 95 Right keys; any other key nothing.
void jumpSummaryToLineEnds(shell::Session& s);

}  // namespace reports
