// The gate locks: one byte each beyond the table's own lock bytes, on a descriptor each terminal
// keeps open.
#include "store/gatelock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <utility>

#include "runtime/fs/filelock.h"

namespace store {
namespace {

// The gate descriptors of every terminal of the process, by terminal and table path; opened on
// first use and kept (per process); opened again when the path now names another file (a table rebuilt by
// compaction is a new file).
int gateFile(const std::string& path, const void* owner) {
  static std::mutex guard;
  static std::map<std::pair<const void*, std::string>, int> files;
  static pid_t openedBy = 0;
  std::lock_guard<std::mutex> hold(guard);
  if (openedBy != ::getpid()) {
    // A forked process shares the descriptions it inherited, and their locks with them: it
    // opens its own.
    for (auto& [key, fd] : files) ::close(fd);
    files.clear();
    openedBy = ::getpid();
  }
  auto it = files.find({owner, path});
  if (it != files.end()) {
    struct stat kept {}, now {};
    if (::fstat(it->second, &kept) == 0 && ::stat(path.c_str(), &now) == 0 && kept.st_dev == now.st_dev &&
        kept.st_ino == now.st_ino)
      return it->second;
    ::close(it->second);
    files.erase(it);
  }
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd >= 0) files[{owner, path}] = fd;
  return fd;
}

}  // namespace

GateLock::GateLock(const std::string& tablePath, Gate gate, const void* owner)
    : offset_(rt::fs::kGateBase + static_cast<off_t>(gate)) {
  ownFd_ = owner == nullptr;
  fd_ = ownFd_ ? ::open(tablePath.c_str(), O_RDWR | O_CLOEXEC) : gateFile(tablePath, owner);
  if (fd_ < 0) return;
  held_ = rt::fs::waitLock(fd_, offset_, 1, rt::fs::LockKind::Write);
}

void GateLock::release() {
  if (held_) rt::fs::unlock(fd_, offset_, 1);
  held_ = false;
}

GateLock::~GateLock() {
  release();
  if (ownFd_ && fd_ >= 0) ::close(fd_);
}

}  // namespace store
