// Appends that wait for their places.
#include "store/appendwait.h"

#include <algorithm>
#include <thread>

#include "runtime/fs/filelock.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"

namespace store {

void appendWhenFree(const std::string& path, const std::function<bool()>& attempt,
                    std::chrono::milliseconds patience) {
  if (attempt()) return;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  const rt::fs::LockWaitNotice notice = rt::fs::lockWaitNotice();
  std::chrono::milliseconds pause(1);
  bool told = false;
  bool done = false;
  while (!done) {
    const Clock::duration waited = Clock::now() - start;
    if (waited >= patience) break;
    if (!told && waited >= std::chrono::seconds(1)) {
      told = true;
      if (notice) notice(true);
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
    done = attempt();
  }
  if (told && notice) notice(false);
  if (!done) throw rt::Error(rt::texts::kLock, path, true);
}

}  // namespace store
