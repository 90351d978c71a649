// A terminal waiting for a lock another terminal holds. The wait sleeps in the kernel: the request
// is queued there (F_OFD_SETLKW) and the waiter wakes the moment the lock is free, with no polls in
// between. A timer of the waiting thread interrupts the request when the terminal's notice is due
// (after about a second, rt::fs::lockWaitNotice()) and when the wait's bound has passed.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <optional>

#include "runtime/fs/filelock.h"

namespace rt::fs {

// How a bounded wait ended.
enum class Waited { Granted, TimedOut, Failed };

// One wait, possibly made of several requests (an append waits again for its places when another
// terminal took them between its requests): the notice is told once the whole wait has lasted
// about a second (`waiting` true), and again when the waiter is destroyed (`waiting` false).
class LockWaiter {
 public:
  using Clock = std::chrono::steady_clock;
  LockWaiter();  // the wait starts now
  ~LockWaiter();
  LockWaiter(const LockWaiter&) = delete;
  LockWaiter& operator=(const LockWaiter&) = delete;

  // Takes the lock, asleep until it is granted or until `deadline` (none: no bound). Failed on an
  // error other than a conflict (a bad descriptor, no memory for the request).
  Waited wait(int fd, off_t offset, off_t length, LockKind kind, std::optional<Clock::time_point> deadline = {});
  Clock::time_point started() const { return start_; }

 private:
  Clock::time_point start_;
  bool told_ = false;
  void tell();
};

}  // namespace rt::fs
