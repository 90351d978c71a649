// The sales monitor: today's sales per terminal and the agency's total in big digits, read again
// every 60 seconds.
#pragma once
#include "shell/session.h"

namespace reports {

// Shows a block per terminal with today's ticket lines and the grand total, passes again every
// 60 seconds or on any key, until Esc.
void showSalesMonitor(shell::Session& s);

}  // namespace reports
