// Counted data syncs.
#include "runtime/fs/datasync.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "runtime/fs/filechanges.h"

namespace rt::fs {

namespace {
// Process-wide counters, bumped with relaxed order: only totals are read, and they order no other
// memory.
std::atomic<uint64_t> syncs{0};
std::atomic<uint64_t> syncNanos{0};

uint64_t monotonicNanos() {
  struct timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(ts.tv_nsec);
}
}  // namespace

std::function<void(int)>& dataSyncHook() {
  static std::function<void(int)> hook;
  return hook;
}

bool dataSync(int fd) {
  // Counted before the call, so a failed sync counts too.
  syncs.fetch_add(1, std::memory_order_relaxed);
  // The hook runs before the clock is read, so its time is not added to the sync time.
  if (dataSyncHook()) dataSyncHook()(fd);
  const uint64_t start = monotonicNanos();
  int r;
  do r = ::fdatasync(fd);
  while (r != 0 && errno == EINTR);
  // The elapsed time covers interrupted retries and failures alike.
  syncNanos.fetch_add(monotonicNanos() - start, std::memory_order_relaxed);
  if (r == 0) noteSync(fd);
  return r == 0;
}

bool syncDirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // "a.txt" gives ".", "/a" gives "/", "d/e/a" gives "d/e".
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int r;
  do r = ::fsync(fd);
  while (r != 0 && errno == EINTR);
  ::close(fd);
  // Only the fsync result decides; the result of close is ignored.
  return r == 0;
}

std::function<void(int)>& writebackHook() {
  static std::function<void(int)> hook;
  return hook;
}

void startWriteback(int fd) {
  // The hook runs even where sync_file_range is unavailable and the call does nothing.
  if (writebackHook()) writebackHook()(fd);
#ifdef SYNC_FILE_RANGE_WRITE
  ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
#endif
}

uint64_t dataSyncCount() { return syncs.load(std::memory_order_relaxed); }

uint64_t dataSyncNanos() { return syncNanos.load(std::memory_order_relaxed); }

}  // namespace rt::fs
