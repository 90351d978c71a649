// The gate locks: one byte each beyond the table's own lock bytes.
#include "sales/gatelock.h"

#include <fcntl.h>
#include <unistd.h>

#include "runtime/fs/filelock.h"

namespace sales {

GateLock::GateLock(const std::string& tablePath, Gate gate)
    : offset_(rt::fs::kGateBase + static_cast<off_t>(gate)) {
  fd_ = ::open(tablePath.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) return;
  held_ = rt::fs::waitLock(fd_, offset_, 1, rt::fs::LockKind::Write);
}

GateLock::~GateLock() {
  if (fd_ < 0) return;
  if (held_) rt::fs::unlock(fd_, offset_, 1);
  ::close(fd_);
}

}  // namespace sales
