// Files held open for the journals.
#include "runtime/fs/openfile.h"

#include "runtime/fs/readat.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>


namespace rt::fs {

int openOrCreateDurably(FileSystem& files, const std::string& path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    int fd;
    // The open is retried whenever a signal interrupts it, so EINTR never reaches the caller.
    do fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    // A file that already exists is returned without any directory sync. Any error other than
    // ENOENT ends the whole call.
    if (fd >= 0 || errno != ENOENT) return fd;
    // O_EXCL lets exactly one terminal create the file. A loser gets EEXIST and goes back to
    // opening the winner's file.
    fd = files.createFile(path, O_RDWR | O_EXCL);
    if (fd < 0) {
      if (errno == EEXIST) continue;  // another terminal made it meanwhile: open theirs
      return -1;
    }
    if (files.syncDirectoryOf(path)) return fd;
    // errno is saved before close and unlink can change it. EIO stands in when the failed sync set
    // no errno.
    const int err = errno ? errno : EIO;
    ::close(fd);
    files.unlinkFile(path);
    errno = err;
    return -1;
  }
  // Reached only after 100 rounds in which the file was missing at open and present at creation
  // each time.
  errno = EEXIST;
  return -1;
}

OpenFile::OpenFile(OpenFile&& other) noexcept
    : files_(other.files_), fd_(std::exchange(other.fd_, -1)), error_(other.error_), path_(std::move(other.path_)),
      known_(std::exchange(other.known_, false)), dev_(other.dev_), ino_(other.ino_) {}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
  if (this != &other) {
    // The object's own descriptor, and with it its locks, is released before it takes the other's.
    close();
    files_ = other.files_;
    // Exchanging leaves `other` closed, so its destructor cannot close the moved descriptor.
    // known_ is cleared in `other` so that a reopened `other` reads its identity anew.
    fd_ = std::exchange(other.fd_, -1);
    error_ = other.error_;
    path_ = std::move(other.path_);
    known_ = std::exchange(other.known_, false);
    dev_ = other.dev_;
    ino_ = other.ino_;
  }
  return *this;
}

bool OpenFile::open(const std::string& path, Mode mode, FileSystem& files) {
  close();
  // files_ and path_ are set even when the open fails, so path() names the failed file.
  files_ = &files;
  path_ = path;
  if (mode == Mode::Create) {
    fd_ = openOrCreateDurably(files, path);
  } else {
    do fd_ = ::open(path.c_str(), (mode == Mode::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    while (fd_ < 0 && errno == EINTR);
  }
  if (fd_ < 0) {
    error_ = errno;
    return false;
  }
  return true;
}

void OpenFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  known_ = false;
}

std::optional<std::string> OpenFile::read(uint64_t offset, size_t n) {
  // A closed file yields nullopt without touching error_.
  if (fd_ < 0) return std::nullopt;
  std::optional<std::string> bytes = readAt(fd_, offset, n);
  if (!bytes) error_ = errno;
  return bytes;
}

int OpenFile::write(uint64_t offset, std::string_view bytes) {
  if (fd_ < 0) return error_ = EBADF;
  const int err = files_->writeAt(fd_, offset, bytes.data(), bytes.size());
  return err ? (error_ = err) : 0;
}

int OpenFile::sync() {
  if (fd_ < 0) return error_ = EBADF;
  // errno is cleared first, so that a failure that sets no errno is reported as EIO rather than a
  // stale value.
  errno = 0;
  if (files_->dataSync(fd_)) return 0;
  return error_ = errno ? errno : EIO;
}

int OpenFile::syncUnasked() {
  if (fd_ < 0) return error_ = EBADF;
  errno = 0;
  if (files_->dataSyncUnasked(fd_)) return 0;
  return error_ = errno ? errno : EIO;
}

void OpenFile::startWriteback() {
  if (fd_ >= 0) files_->startWriteback(fd_);
}

int OpenFile::reserve(uint64_t from, uint64_t bytes) {
  if (fd_ < 0) return error_ = EBADF;
  const int err = files_->reserveSpace(fd_, from, bytes);
  return err ? (error_ = err) : 0;
}

bool OpenFile::tryLock(off_t at, LockKind kind, off_t length) {
  return fd_ >= 0 && files_->tryLock(fd_, at, length, kind);
}

bool OpenFile::waitLock(off_t at, LockKind kind, off_t length) {
  return fd_ >= 0 && files_->waitLock(fd_, at, length, kind);
}

bool OpenFile::unlock(off_t at, off_t length) {
  if (fd_ < 0) return false;
  // The result of FileSystem::unlock is judged only by errno, which is why errno is cleared before
  // the call.
  errno = 0;
  files_->unlock(fd_, at, length);
  return errno == 0;
}

bool OpenFile::stillAt(const std::string& path) const {
  if (fd_ < 0) return false;
  // The identity is read by fstat once and kept. A failed fstat leaves known_ false, so the next
  // call tries again. The path is stat'ed anew on every call, and a missing path gives false.
  if (!known_) {
    struct stat held {};
    if (::fstat(fd_, &held) != 0) return false;
    known_ = true;
    dev_ = held.st_dev;
    ino_ = held.st_ino;
  }
  struct stat named {};
  return ::stat(path.c_str(), &named) == 0 && dev_ == named.st_dev && ino_ == named.st_ino;
}

}  // namespace rt::fs
