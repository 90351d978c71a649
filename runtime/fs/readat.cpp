// Reading a stretch of an open file by its descriptor.
#include "runtime/fs/readat.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace rt::fs {

std::optional<std::string> readAt(int fd, uint64_t offset, size_t n) {
  std::string bytes;
  char buf[65536];
  while (bytes.size() < n) {
    const size_t want = std::min(sizeof buf, n - bytes.size());
    const ssize_t got = ::pread(fd, buf, want, static_cast<off_t>(offset + bytes.size()));
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (got == 0) break;
    bytes.append(buf, static_cast<size_t>(got));
  }
  return bytes;
}

}  // namespace rt::fs
