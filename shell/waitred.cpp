// The record-lock retry.
#include "shell/waitred.h"

namespace shell {

void lockRecordWaiting(Session& s) { s.t.areas().current().waitLock(); }

}  // namespace shell
