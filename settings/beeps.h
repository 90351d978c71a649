// The double beep with which the settings screens refuse a key or an entry.
#pragma once
#include "shell/session.h"

namespace settings {

// A 700 Hz tone of `firstLength`, then a 1200 Hz tone of length 0.
void doubleBeep(shell::Session& s, double firstLength = 0);

}  // namespace settings
