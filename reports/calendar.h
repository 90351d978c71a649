// The winning numbers calendar: one lottery's first and second prize numbers on a calendar of
// one month.
#pragma once
#include "shell/session.h"

namespace reports {

// Asks month/year and lottery, then draws the month with each day's first and second prize
// numbers and waits for a key.
void showWinningNumbersCalendar(shell::Session& s);

}  // namespace reports
