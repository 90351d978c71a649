// The machine's own file system: each change made with the system's calls, retried when a signal
// interrupts it.
#include "runtime/fs/filesystem.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <utility>

#include "runtime/fs/heldblocks.h"
#include "runtime/fs/localfile.h"

namespace rt::fs {
namespace {

// 0 when the file system `st` tells of has `bytes` free for this program in whole blocks, else
// ENOSPC.
int freeFor(const struct statvfs& st, uint64_t bytes) {
  const uint64_t block = st.f_frsize ? st.f_frsize : 1;
  const uint64_t free = static_cast<uint64_t>(st.f_bavail) * block;
  return free >= (bytes + block - 1) / block * block ? 0 : ENOSPC;
}

int syncWith(int (*call)(int), int fd) {
  int r;
  do r = call(fd);
  while (r != 0 && errno == EINTR);
  return r;
}

class LocalDisk final : public FileSystem {
 public:
  int createFile(const std::string& path, int flags, unsigned mode) override {
    int fd;
    do fd = ::open(path.c_str(), flags | O_CREAT | O_CLOEXEC, static_cast<mode_t>(mode));
    while (fd < 0 && errno == EINTR);
    return fd;
  }

  int createScratchFile(std::string& dir) override {
    const char* env = std::getenv("TMPDIR");
    dir = env && *env ? env : ::access("/var/tmp", W_OK | X_OK) == 0 ? "/var/tmp" : "/tmp";
    int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    std::string name = dir + "/.scratch.XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
    return fd;
  }

  bool unlinkFile(const std::string& path) override { return ::unlink(path.c_str()) == 0; }

  bool renameFile(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str()) == 0;
  }

  bool moveFile(const std::string& from, const std::string& to) override {
    // link() refuses an existing target atomically; a file system without hard links gets a plain
    // rename after the caller's check.
    if (::link(from.c_str(), to.c_str()) == 0) {
      if (::unlink(from.c_str()) == 0) return true;
      const int err = errno;
      ::unlink(to.c_str());
      errno = err;
      return false;
    }
    if (errno == EEXIST || errno == EXDEV) return false;
    return renameFile(from, to);
  }

  int writeAt(int fd, uint64_t offset, const char* data, size_t size) override {
    return rewriteAt(fd, offset, data, size);
  }

  int rewriteAt(int fd, uint64_t offset, const char* data, size_t size) override {
    while (size > 0) {
      const ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      if (n == 0) return ENOSPC;
      data += n;
      size -= static_cast<size_t>(n);
      offset += static_cast<uint64_t>(n);
    }
    return 0;
  }

  int writeGatheredAt(int fd, uint64_t offset, iovec* parts, size_t count) override {
    size_t next = 0;
    while (next < count && parts[next].iov_len == 0) ++next;
    while (next < count) {
      const int n = static_cast<int>(std::min<size_t>(count - next, IOV_MAX));
      const ssize_t done = ::pwritev(fd, parts + next, n, static_cast<off_t>(offset));
      if (done < 0 && errno == EINTR) continue;
      if (done < 0) return errno;
      if (done == 0) return ENOSPC;
      offset += static_cast<uint64_t>(done);
      for (size_t left = static_cast<size_t>(done); left > 0;) {  // past what went out
        const size_t used = std::min(left, parts[next].iov_len);
        parts[next].iov_base = static_cast<char*>(parts[next].iov_base) + used;
        parts[next].iov_len -= used;
        left -= used;
        if (parts[next].iov_len == 0) ++next;
      }
      while (next < count && parts[next].iov_len == 0) ++next;
    }
    return 0;
  }

  int append(int fd, const char* data, size_t size) override {
    while (size > 0) {
      const ssize_t n = ::write(fd, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      if (n == 0) return ENOSPC;
      data += n;
      size -= static_cast<size_t>(n);
    }
    return 0;
  }

  void storeMapped(int, char* at, uint64_t, const char* data, size_t size) override {
    if (size == 4 && reinterpret_cast<uintptr_t>(at) % 4 == 0) {
      uint32_t v;
      std::memcpy(&v, data, 4);
      __atomic_store_n(reinterpret_cast<uint32_t*>(at), v, __ATOMIC_RELEASE);
    } else {
      std::memcpy(at, data, size);
    }
  }

  int rewriteMapped(int fd, uint64_t offset, const char* data, size_t size) override {
    const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    const uint64_t start = offset / page * page;
    const size_t len = static_cast<size_t>(offset + size - start);
    void* m = ::mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_SHARED, fd, static_cast<off_t>(start));
    if (m == MAP_FAILED) return errno;
    std::memcpy(static_cast<char*>(m) + (offset - start), data, size);
    ::munmap(m, len);
    return 0;
  }

  int setSize(int fd, uint64_t size) override {
    int r;
    do r = ::ftruncate(fd, static_cast<off_t>(size));
    while (r != 0 && errno == EINTR);
    return r == 0 ? 0 : errno;
  }

  int reserveSpace(int fd, uint64_t from, uint64_t bytes, bool* held) override {
    if (held) *held = false;
    if (bytes == 0) return 0;
    // Blocks an earlier reservation set aside and no write has taken yet are the file's already:
    // asking for them again would only mark the file changed, for its next sync to write.
    if (blocksHeld(fd, from, bytes)) {
      if (held) *held = true;
      return 0;
    }
    int err = 0;
    do {
      err = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(from), static_cast<off_t>(bytes)) == 0 ? 0 : errno;
    } while (err == EINTR);
    if (held) *held = err == 0;
    if (err != EOPNOTSUPP && err != ENOSYS) return err;
    struct statvfs st;
    if (::fstatvfs(fd, &st) != 0) return 0;  // nothing to go by: the writes will tell
    return freeFor(st, bytes);
  }

  int roomForNewFile(const std::string& dir, uint64_t bytes) override {
    struct statvfs st;
    if (::statvfs(dir.c_str(), &st) != 0) return 0;  // nothing to go by: the writes will tell
    return freeFor(st, bytes);
  }

  bool dataSync(int fd) override { return clockedSync(::fdatasync, fd); }

  bool dataSyncUnasked(int fd) override { return syncWith(::fdatasync, fd) == 0; }

  bool fileSync(int fd) override { return clockedSync(::fsync, fd); }

  uint64_t syncClock() override { return syncsBegun_.load(std::memory_order_acquire); }

  bool syncedSince(int fd, uint64_t clock) override {
    struct stat st;
    if (::fstat(fd, &st) != 0) return false;
    std::lock_guard<std::mutex> hold(syncedLock_);
    const auto it = synced_.find({st.st_dev, st.st_ino});
    return it != synced_.end() && it->second > clock;
  }

  bool syncDirectoryOf(const std::string& path) override {
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const int r = syncWith(::fsync, fd);
    ::close(fd);
    return r == 0;
  }

  void startWriteback(int fd) override {
#ifdef SYNC_FILE_RANGE_WRITE
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
#endif
  }

  bool sendToDisk(int fd, int syncedFd) override {
#ifdef SYNC_FILE_RANGE_WRITE
    // The other file's sync empties the cache of its own disk only: one file system for both (a
    // name in the data directory may lead elsewhere through a link).
    struct stat own;
    struct stat other;
    if (::fstat(fd, &own) != 0 || ::fstat(syncedFd, &other) != 0 || own.st_dev != other.st_dev) return false;
    if (!syncsEmptyCache(fd, own.st_dev)) return false;
    return ::sync_file_range(fd, 0, 0,
                             SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER) == 0;
#else
    (void)fd;
    (void)syncedFd;
    return false;
#endif
  }

  // Whether a data sync on the file system of `fd` (on device `dev`) ends by emptying the disk's
  // cache whatever it wrote itself: ext4 and XFS (their syncs issue the flush after their own
  // writes, not only when they wrote metadata); tmpfs keeps nothing across a power cut either way.
  // Told once for a block device, which keeps its file system while a file of it is open; a device
  // without one (a network share, tmpfs: numbers the system hands out again) is asked every time.
  bool syncsEmptyCache(int fd, dev_t dev) {
    const bool keep = major(dev) != 0;
    if (keep) {
      std::lock_guard<std::mutex> hold(syncedLock_);
      if (const auto it = emptiesCache_.find(dev); it != emptiesCache_.end()) return it->second;
    }
    struct statfs st;
    if (::fstatfs(fd, &st) != 0) return false;
    bool empties = false;
    switch (static_cast<unsigned long>(st.f_type)) {
      case 0xEF53UL:      // ext2, ext3, ext4
      case 0x58465342UL:  // XFS
      case 0x01021994UL:  // tmpfs
        empties = true;
        break;
      default:
        break;
    }
    if (keep) {
      std::lock_guard<std::mutex> hold(syncedLock_);
      emptiesCache_[dev] = empties;
    }
    return empties;
  }

  // A sync through any descriptor forces the file's pages (every terminal's, in the system's
  // cache) to disk: its file is known by its device and node, with the clock the sync began at.
  bool clockedSync(int (*call)(int), int fd) {
    const uint64_t began = syncsBegun_.fetch_add(1, std::memory_order_acq_rel) + 1;
    if (syncWith(call, fd) != 0) return false;
    const int saved = errno;
    struct stat st;
    if (::fstat(fd, &st) == 0) {
      std::lock_guard<std::mutex> hold(syncedLock_);
      uint64_t& at = synced_[{st.st_dev, st.st_ino}];
      at = std::max(at, began);
    }
    errno = saved;
    return true;
  }

  std::string bootIdentity() override {
    // Read once: the machine's boot does not change while a process runs.
    static const std::string read = [] {
      std::ifstream in("/proc/sys/kernel/random/boot_id");
      std::string id;
      if (!in || !std::getline(in, id)) return std::string();
      // Only what a journal line can hold: no blanks or control bytes.
      for (char c : id)
        if (c <= ' ' || c > '~') return std::string();
      return id;
    }();
    return read;
  }

  bool mapsFiles() override { return true; }
  bool coherentFile(int fd) override { return onLocalFilesystem(fd); }

  std::time_t bootTime() override {
    // Read at each call: it is asked for rarely, and it moves when the clock is set.
    std::ifstream in("/proc/stat");
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("btime ", 0) != 0) continue;
      std::istringstream fields(line.substr(6));
      long long seconds = 0;
      if (fields >> seconds && seconds > 0) return static_cast<std::time_t>(seconds);
      break;
    }
    return 0;
  }

  bool tryLock(int fd, off_t offset, off_t length, LockKind kind) override {
    return rt::fs::tryLock(fd, offset, length, kind);
  }
  bool waitLock(int fd, off_t offset, off_t length, LockKind kind) override {
    return rt::fs::waitLock(fd, offset, length, kind);
  }
  void unlock(int fd, off_t offset, off_t length) override { rt::fs::unlock(fd, offset, length); }

  int64_t coarseNanos() override {
    struct timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
  }

 private:
  std::atomic<uint64_t> syncsBegun_{0};
  std::mutex syncedLock_;
  std::map<std::pair<dev_t, ino_t>, uint64_t> synced_;  // each file synced: the clock its last sync began at
  std::map<dev_t, bool> emptiesCache_;  // syncsEmptyCache() of each block device asked
};

}  // namespace

FileSystem& localDisk() {
  static LocalDisk disk;
  return disk;
}

}  // namespace rt::fs
