// Reserving disk space past the end of a file, a good deal at a time.
#include "runtime/fs/diskspace.h"

#include <cerrno>

namespace rt::fs {

int SpaceAhead::reserve(FileSystem& files, int fd, uint64_t size, uint64_t bytes) {
  if (size >= seen_ && size + bytes <= end_) {
    if (int fault = files.reserveSpace(fd, size, 0)) return fault;
    seen_ = size;
    return 0;
  }
  end_ = 0;
  bool held = false;
  uint64_t ahead = bytes < kAhead ? kAhead : bytes;
  int err = files.reserveSpace(fd, size, ahead, &held);
  if (err == ENOSPC && ahead > bytes) {  // what this step needs may still be there
    ahead = bytes;
    err = files.reserveSpace(fd, size, ahead, &held);
  }
  if (err == 0 && held) {
    seen_ = size;
    end_ = size + ahead;
  }
  return err;
}

}  // namespace rt::fs
