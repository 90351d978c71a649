// Option 214: the transfer files on a drive the user names, listed with their agency,
// lottery, date and amounts; an entry's agency, lottery and date corrected (the file renamed and
// its records rewritten); the marked files erased on leaving.
#pragma once
#include "shell/session.h"

namespace exchange {

void checkTransferDisk(shell::Session& s);

}  // namespace exchange
