// Counted data syncs.
#include "runtime/fs/datasync.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "runtime/fs/filechanges.h"

namespace rt::fs {

namespace {
std::atomic<uint64_t> syncs{0};
}

std::function<void(int)>& dataSyncHook() {
  static std::function<void(int)> hook;
  return hook;
}

bool dataSync(int fd) {
  syncs.fetch_add(1, std::memory_order_relaxed);
  if (dataSyncHook()) dataSyncHook()(fd);
  int r;
  do r = ::fdatasync(fd);
  while (r != 0 && errno == EINTR);
  if (r == 0) noteSync(fd);
  return r == 0;
}

uint64_t dataSyncCount() { return syncs.load(std::memory_order_relaxed); }

}  // namespace rt::fs
