// Open-file-description byte-range locks between terminals, and the in-use test built on them.
// See filelock.h for the lock layout.
#include "runtime/fs/filelock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/fs/lockrequest.h"

namespace rt::fs {
namespace {

LockWaitNotice& waitNotice() {
  static LockWaitNotice notice;
  return notice;
}

}  // namespace

bool tryLock(int fd, off_t offset, off_t length, LockKind kind) {
  struct flock fl = lockRequest(offset, length, lockType(kind));
  while (fcntl(fd, F_OFD_SETLK, &fl) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void setLockWaitNotice(LockWaitNotice notice) { waitNotice() = std::move(notice); }
LockWaitNotice lockWaitNotice() { return waitNotice(); }

void unlock(int fd, off_t offset, off_t length) {
  struct flock fl = lockRequest(offset, length, F_UNLCK);
  while (fcntl(fd, F_OFD_SETLK, &fl) != 0 && errno == EINTR) {
  }
}

bool inUse(const std::string& path) {
  // A new open file description of our own sees every lock held by any other one, in this
  // process too. The test asks whether a write lock on the open byte would be refused; asking
  // (F_OFD_GETLK) works on a read-only descriptor, where taking a write lock would not.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct flock fl = lockRequest(kOpenLock, 1, F_WRLCK);
  bool busy = false;
  if (fcntl(fd, F_OFD_GETLK, &fl) == 0) busy = fl.l_type != F_UNLCK;
  ::close(fd);
  return busy;
}

bool heldElsewhere(int fd, off_t offset, off_t length) {
  // The locks of `fd`'s own open file description never conflict with a request made through it.
  struct flock fl = lockRequest(offset, length, F_WRLCK);
  return fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

std::unique_ptr<FileClaim> FileClaim::take(const std::string& path, bool& taken) {
  taken = false;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) return nullptr;
  if (!tryLock(fd, kOpenLock, 1, LockKind::Write)) {
    taken = errno == EAGAIN || errno == EACCES;
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<FileClaim>(new FileClaim(fd));
}

FileClaim::~FileClaim() { ::close(fd_); }

}  // namespace rt::fs
