// The manager's day totals of the agency: date and lottery, the paged report of the figures per
// lottery and game mode, and the 40-column summary ticket on F2.
#pragma once
#include "shell/session.h"

namespace reports {

// Asks the date and the lottery (blank for all, "V" for the pick list), computes and stores the
// day totals, shows them page by page and prints the summary ticket on F2.
void showAgencyDayTotals(shell::Session& s);

}  // namespace reports
