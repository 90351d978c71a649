// The crossed-diskette picture that the receiving screen shows beside its refusals.
#pragma once
#include "shell/session.h"

namespace exchange {

// Six lines of 11 characters in colget at column 14 of rows 5 to 10.
void drawCrossedDiskette(shell::Session& s);

}  // namespace exchange
