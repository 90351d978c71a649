// Appends that wait for their places.
#include "store/appendwait.h"

#include <fcntl.h>
#include <unistd.h>

#include "runtime/fs/lockwaiter.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"

namespace store {

void appendWhenFree(rt::WorkArea& area, uint32_t places, const std::function<bool()>& attempt,
                    std::chrono::milliseconds patience) {
  if (attempt()) return;
  // The places are waited for through an open of the table's own: its lock requests conflict with
  // those of every other open (the area's included, which holds none of these places), and closing
  // it drops nothing but what it took.
  const int fd = ::open(area.path().c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw rt::Error(rt::texts::kLock, area.path(), true);
  bool done = false;
  {
    rt::fs::LockWaiter waiter;
    const rt::fs::LockWaiter::Clock::time_point deadline = waiter.started() + patience;
    for (;;) {
      // the places of the records appended now: after the count the file holds
      const off_t first = rt::fs::kRecordLockBase + area.recCount() + 1;
      if (waiter.wait(fd, first, places, rt::fs::LockKind::Write, deadline) != rt::fs::Waited::Granted) break;
      rt::fs::unlock(fd, first, places);
      if ((done = attempt())) break;
      if (rt::fs::LockWaiter::Clock::now() >= deadline) break;  // taken again each time they were let go
    }
  }
  ::close(fd);
  if (!done) throw rt::Error(rt::texts::kLock, area.path(), true);
}

}  // namespace store
