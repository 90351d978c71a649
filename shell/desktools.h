// The desk tools' hot keys: F9 opens the calculator and F10 the calendar in every form field and
// in the main menu, for the whole run.
#pragma once

#include "shell/session.h"

namespace shell {

// Binds F9 to openCalculator and F10 to openCalendar in the session's hot-key registry. The session must
// outlive the bindings. Inside either tool the keys stay ordinary keys: their key waits run no hot keys.
void bindDeskTools(Session& s);

}  // namespace shell
