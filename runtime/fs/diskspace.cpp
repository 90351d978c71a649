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

namespace {

// 0 when the file system `st` tells of has `bytes` free for this program in whole blocks, else
// ENOSPC.
int freeFor(const struct statvfs& st, uint64_t bytes) {
  const uint64_t block = st.f_frsize ? st.f_frsize : 1;
  const uint64_t free = static_cast<uint64_t>(st.f_bavail) * block;
  return free >= (bytes + block - 1) / block * block ? 0 : ENOSPC;
}

// reserveSpace(), telling in `held` whether the blocks are now the file's (not merely counted free).
int reserve(int fd, uint64_t from, uint64_t bytes, bool& held) {
  held = false;
  if (int fault = injectedWriteFault()) return fault;
  if (bytes == 0) return 0;
  int err = 0;
  do {
    err = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(from), static_cast<off_t>(bytes)) == 0 ? 0 : errno;
  } while (err == EINTR);
  held = err == 0;
  if (err != EOPNOTSUPP && err != ENOSYS) return err;
  struct statvfs st;
  if (::fstatvfs(fd, &st) != 0) return 0;  // nothing to go by: the writes will tell
  return freeFor(st, bytes);
}

}  // namespace

int roomForNewFile(const std::string& dir, uint64_t bytes) {
  if (int fault = injectedWriteFault()) return fault;
  struct statvfs st;
  if (::statvfs(dir.c_str(), &st) != 0) return 0;  // nothing to go by: the writes will tell
  return freeFor(st, bytes);
}

int reserveSpace(int fd, uint64_t from, uint64_t bytes, bool* held) {
  bool got = false;
  const int err = reserve(fd, from, bytes, got);
  if (held) *held = got;
  return err;
}

int SpaceAhead::reserve(FileSystem& files, int fd, uint64_t size, uint64_t bytes) {
  if (size >= seen_ && size + bytes <= end_) {
    if (int fault = injectedWriteFault()) return fault;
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
