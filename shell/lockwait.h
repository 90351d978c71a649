// The notice a terminal shows while it waits more than a second for a lock another terminal
// holds.
#pragma once
#include "shell/session.h"

namespace shell {

// The text shown on the screen's last row while the wait lasts.
inline constexpr const char* kLockWaitText = " Esperando que otra terminal termine ... ";

// While alive, every lock wait of this process longer than a second writes kLockWaitText on the
// last row of `s`'s screen (shown at once) and puts the row back when the lock is granted.
class LockWaitsShown {
 public:
  explicit LockWaitsShown(Session& s);
  ~LockWaitsShown();
  LockWaitsShown(const LockWaitsShown&) = delete;
  LockWaitsShown& operator=(const LockWaitsShown&) = delete;
};

}  // namespace shell
