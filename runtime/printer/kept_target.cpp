// A printer's plain file kept open between jobs while its name leads to it unchanged.
#include "runtime/printer/kept_target.h"

#include <unistd.h>

namespace rt::printer {
namespace {

// The same file, unchanged: what opening it for writing depends on (its mode, owner, links,
// attributes) changes its change time.
bool unchanged(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mode == b.st_mode && a.st_uid == b.st_uid &&
         a.st_gid == b.st_gid && a.st_nlink == b.st_nlink && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
         a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

}  // namespace

void KeptTarget::keep(const std::string& path, int fd, const struct stat& st) {
  drop();
  path_ = path;
  fd_ = fd;
  left_ = st;
}

int KeptTarget::confirmed(const std::string& path, struct stat& st) {
  if (fd_ < 0) return -1;
  if (path == path_ && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unchanged(st, left_)) return fd_;
  drop();
  return -1;
}

void KeptTarget::written() {
  struct stat st;
  if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && st.st_dev == left_.st_dev && st.st_ino == left_.st_ino)
    left_ = st;
  else
    drop();
}

void KeptTarget::drop() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
}

}  // namespace rt::printer
