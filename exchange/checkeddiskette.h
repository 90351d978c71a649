// The diskette picture with a check mark that the receiving screen shows once the
// diskette's files have passed their tests (and, plain, while it waits for the diskette).
#pragma once
#include "shell/session.h"

namespace exchange {

// Six lines of 11 characters in colget at column 14 of rows 5 to 10.
void drawCheckedDiskette(shell::Session& s);
// The same diskette without the check mark (shown while the screen waits for the diskette).
void drawPlainDiskette(shell::Session& s);

}  // namespace exchange
