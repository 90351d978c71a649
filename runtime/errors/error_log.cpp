// Writing the error log.
#include "runtime/errors/error_log.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

namespace rt {

bool appendErrorLog(const fs::Names& names, const Clock& clock, const Error& error) {
  auto path = names.pathFor(kErrorLogName);
  if (!path) return false;
  std::string line = clock.today().dmy() + " " + clock.time() + " " + error.what() + "\r\n";
  int fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  // One write of a short line with O_APPEND: lines of two terminals never interleave.
  ssize_t n;
  do {
    n = ::write(fd, line.data(), line.size());
  } while (n < 0 && errno == EINTR);
  bool ok = n == static_cast<ssize_t>(line.size());
  return ::close(fd) == 0 && ok;
}

}  // namespace rt
