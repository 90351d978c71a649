// The daily number list (menu option 31, "Lista del día").
#pragma once
#include "shell/session.h"

namespace lists {

// For one date (the manager may type another), lottery and game mode: the amounts sold per
// number and sign at every terminal, on the screen or on the printer; printed in the six-column
// or names layout it closes the lottery's sales for that date.
void showDailyList(shell::Session& s);

}  // namespace lists
