// The record-lock retry every change of a shared record goes through.
#pragma once
#include "shell/session.h"

namespace shell {

// Locks the current record of the selected work area, waiting as long as another terminal holds
// it: no limit, no message, no key read. Returns once the lock is held (the caller then writes,
// commits and unlocks). Under exclusive use, or at end of file, it is granted at once.
void lockRecordWaiting(Session& s);

}  // namespace shell
