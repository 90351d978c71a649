// Reserving disk space past the end of a file.
#include "runtime/fs/diskspace.h"

#include <fcntl.h>
#include <sys/statvfs.h>

#include <cerrno>

namespace rt::fs {

std::function<int()>& writeFaultHook() {
  static std::function<int()> hook;
  return hook;
}

int reserveSpace(int fd, uint64_t from, uint64_t bytes) {
  if (int fault = injectedWriteFault()) return fault;
  if (bytes == 0) return 0;
  int err = 0;
  do {
    err = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(from), static_cast<off_t>(bytes)) == 0 ? 0 : errno;
  } while (err == EINTR);
  if (err != EOPNOTSUPP && err != ENOSYS) return err;
  struct statvfs st;
  if (::fstatvfs(fd, &st) != 0) return 0;  // nothing to go by: the writes will tell
  const uint64_t free = static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
  return free >= bytes ? 0 : ENOSPC;
}

}  // namespace rt::fs
