// The double beep with which the screens refuse a key, a code or an entry.
#pragma once
#include "shell/session.h"

namespace shell {

// A 700 Hz tone of `firstLength`, then a 1200 Hz tone of the shortest length.
void doubleBeep(Session& s, double firstLength = 0);

}  // namespace shell
