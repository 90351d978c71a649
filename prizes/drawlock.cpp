// The draw lock: one byte per (date, lottery) far beyond any real table size and below the lock
// bytes the runtime keeps for opens, headers, gates and records.
#include "prizes/drawlock.h"

#include <fcntl.h>
#include <unistd.h>

#include "runtime/fs/filelock.h"
#include "runtime/value/text.h"

namespace prizes {

namespace {

// Draw bytes start here: 2^62, far above any table and far below rt::fs::kOpenLock.
constexpr off_t kDrawBase = static_cast<off_t>(1) << 62;

off_t drawOffset(rt::Date date, const std::string& lottery) {
  const std::string code = rt::padRight(lottery, 3).substr(0, 3);
  off_t v = static_cast<off_t>(date.julian());
  for (unsigned char c : code) v = (v << 8) | c;  // Julian day (< 2^25) and 24 bits of code
  return kDrawBase + v;
}

}  // namespace

DrawLock::DrawLock(const std::string& tablePath, rt::Date date, const std::string& lottery)
    : offset_(drawOffset(date, lottery)) {
  fd_ = ::open(tablePath.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) return;
  held_ = rt::fs::tryLock(fd_, offset_, 1, rt::fs::LockKind::Write);
}

DrawLock::~DrawLock() {
  if (fd_ < 0) return;
  if (held_) rt::fs::unlock(fd_, offset_, 1);
  ::close(fd_);
}

}  // namespace prizes
