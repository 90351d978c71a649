// The mark of an index's unsynced changes: its bytes for this boot, and how a header is read for it.
#include "runtime/ntx/unsyncedmark.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>

#include "runtime/fs/checksum.h"
#include "runtime/fs/filelock.h"
#include "runtime/fs/processid.h"
#include "runtime/ntx/damage.h"

namespace rt::ntx {

namespace {

constexpr char kMagic[4] = {'Q', 'B', 'U', '1'};
constexpr size_t kBootAt = sizeof kMagic, kBootSize = 8;

std::string bootBytes(rt::fs::FileSystem& files) {
  const std::string boot = files.bootIdentity();
  const uint64_t digest = rt::fs::fnv1a(boot.data(), boot.size());
  std::string bytes;
  for (size_t i = 0; i < kBootSize; ++i) bytes += static_cast<char>(digest >> (8 * i));
  return bytes;
}

}  // namespace

std::string unsyncedMark(rt::fs::FileSystem& files) {
  static std::atomic<uint64_t> made{0};
  const uint64_t seed[3] = {static_cast<uint64_t>(rt::fs::processId()), made.fetch_add(1),
                            static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
  const uint64_t nonce = rt::fs::fnv1a(reinterpret_cast<const char*>(seed), sizeof seed);
  std::string mark(kMagic, sizeof kMagic);
  mark += bootBytes(files);
  for (size_t i = 0; mark.size() < kUnsyncedSize; ++i) mark += static_cast<char>(nonce >> (8 * i));
  return mark;
}

bool markedUnsynced(const unsigned char* header) {
  return std::memcmp(header + kUnsyncedAt, kMagic, sizeof kMagic) == 0;
}

bool unsyncedFromAnotherBoot(rt::fs::FileSystem& files, const unsigned char* header) {
  if (!markedUnsynced(header)) return false;
  return std::memcmp(header + kUnsyncedAt + kBootAt, bootBytes(files).data(), kBootSize) != 0;
}

bool untrustedAfterCut(rt::fs::FileSystem& files, int fd, const unsigned char* header) {
  return unsyncedFromAnotherBoot(files, header) && !rt::fs::heldElsewhere(fd, rt::fs::kIndexMarkLock, 1);
}

bool AfterCutBuild::untrusted(rt::fs::FileSystem& files, int fd, const std::string& path) {
  // First without the lock, which an open seldom needs: a header without another boot's mark is
  // trusted as it is (the store's own look under the lock follows), and a header that has one is
  // never rewritten in place, only replaced whole.
  unsigned char buf[kPageSize];
  if (::pread(fd, buf, kPageSize, 0) != static_cast<ssize_t>(kPageSize) || !unsyncedFromAnotherBoot(files, buf)) return false;
  if (!files.waitLock(fd, rt::fs::kIndexLock, 1, rt::fs::LockKind::Read)) throw rt::Error(rt::texts::kIndexLock, path, true);
  const bool read = ::pread(fd, buf, kPageSize, 0) == static_cast<ssize_t>(kPageSize);
  const bool untrusted = read && untrustedAfterCut(files, fd, buf);
  files.unlock(fd, rt::fs::kIndexLock, 1);
  return untrusted;
}

AfterCutBuild::AfterCutBuild(const std::string& path, rt::fs::FileSystem& files) : files_(files), path_(path) {
  fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);  // a write lock needs a writable open
  if (fd_ < 0) throw rt::Error(rt::texts::kIndexOpen, path);
  if (!files_.waitLock(fd_, rt::fs::kIndexLock, 1, rt::fs::LockKind::Write)) {
    ::close(fd_);
    throw rt::Error(rt::texts::kIndexLock, path, true);
  }
}

AfterCutBuild::~AfterCutBuild() {
  files_.unlock(fd_, rt::fs::kIndexLock, 1);
  ::close(fd_);
}

bool AfterCutBuild::stillUntrusted(Header& header) const {
  struct stat held, named;
  if (::fstat(fd_, &held) != 0 || ::stat(path_.c_str(), &named) != 0) return false;
  if (held.st_dev != named.st_dev || held.st_ino != named.st_ino) return false;  // built meanwhile
  unsigned char buf[kPageSize];
  if (::pread(fd_, buf, kPageSize, 0) != static_cast<ssize_t>(kPageSize)) damaged(path_);
  if (!untrustedAfterCut(files_, fd_, buf)) return false;
  if (rt::fs::inUse(path_)) damaged(path_);
  header = decodeHeader(buf, path_);
  return true;
}

}  // namespace rt::ntx
