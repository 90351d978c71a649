// The program's file changes, and the reports of them behind the hook: descriptors resolved to the
// names they were opened by.
#include "runtime/fs/filechanges.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "runtime/fs/diskspace.h"

namespace rt::fs {

namespace {

// The plain-writes switch, read and set with relaxed order.
std::atomic<bool> plain{false};

std::string nameOf(int fd) {
  std::error_code ec;
  // Reads the descriptor's /proc/self/fd link; any error gives an empty name.
  const auto p = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
  return ec ? std::string() : p.string();
}

std::string absolute(const std::string& path) {
  std::error_code ec;
  const auto dir = std::filesystem::path(path).parent_path();
  // Only the parent is canonicalized, so a file just unlinked or not yet made still gets a name;
  // on error the path is kept as given.
  const auto real = std::filesystem::weakly_canonical(dir.empty() ? "." : dir, ec);
  if (ec) return path;
  return (real / std::filesystem::path(path).filename()).string();
}

void report(FileChange&& c) {
  if (fileChangeHook()) fileChangeHook()(c);
}

}  // namespace

namespace detail {

void reportWrite(int fd, uint64_t offset, const char* data, size_t size) {
  FileChange c;
  c.kind = ChangeKind::Write;
  c.path = nameOf(fd);
  c.offset = offset;
  // A view of the caller's buffer, not a copy: a hook that keeps the bytes must copy them during
  // the call.
  c.bytes = std::string_view(data, size);
  report(std::move(c));
}

void reportAppend(int fd, const char* data, size_t size) {
  const off_t end = ::lseek(fd, 0, SEEK_CUR);
  // The position after the write less its size is where the bytes started: 10 bytes leaving it at
  // 110 went to 100.
  reportWrite(fd, end >= static_cast<off_t>(size) ? static_cast<uint64_t>(end) - size : 0, data, size);
}

void reportSize(int fd, uint64_t size) {
  FileChange c;
  c.kind = ChangeKind::Size;
  c.path = nameOf(fd);
  c.offset = size;
  report(std::move(c));
}

void reportSync(int fd) {
  FileChange c;
  c.kind = ChangeKind::Sync;
  c.path = nameOf(fd);
  report(std::move(c));
}

void reportPath(ChangeKind kind, const std::string& path, const std::string& to) {
  FileChange c;
  c.kind = kind;
  c.path = absolute(path);
  if (!to.empty()) c.to = absolute(to);
  report(std::move(c));
}

}  // namespace detail

int rewriteAt(int fd, uint64_t offset, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // A write storing nothing would loop forever, so it ends as a full disk.
    if (n == 0) return ENOSPC;
    // Each partial write is reported with its own offset and size, so the hook sees exactly the
    // bytes stored.
    noteWrite(fd, offset, data, static_cast<size_t>(n));
    data += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return 0;
}

int writeAt(int fd, uint64_t offset, const char* data, size_t size) {
  // A nonzero injected fault is returned before any byte is written.
  if (const int fault = injectedWriteFault()) return fault;
  return rewriteAt(fd, offset, data, size);
}

int writeGatheredAt(int fd, uint64_t offset, iovec* parts, size_t count) {
  if (const int fault = injectedWriteFault()) return fault;
  size_t next = 0;
  while (next < count && parts[next].iov_len == 0) ++next;
  while (next < count) {
    // At most IOV_MAX parts per call, the most pwritev accepts; the rest go in later rounds.
    const int n = static_cast<int>(std::min<size_t>(count - next, IOV_MAX));
    const ssize_t done = ::pwritev(fd, parts + next, n, static_cast<off_t>(offset));
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return errno;
    if (done == 0) return ENOSPC;
    if (fileChangeHook()) {
      std::string bytes;
      bytes.reserve(static_cast<size_t>(done));
      // Gathered only when a hook listens, from the parts as they stand, the first possibly
      // advanced by an earlier round.
      for (size_t i = next, left = static_cast<size_t>(done); left > 0; ++i) {
        const size_t used = std::min(left, parts[i].iov_len);
        bytes.append(static_cast<const char*>(parts[i].iov_base), used);
        left -= used;
      }
      detail::reportWrite(fd, offset, bytes.data(), bytes.size());
    }
    offset += static_cast<uint64_t>(done);
    // With parts of 3 and 5 bytes and 4 stored, the first is emptied and the second advanced by 1,
    // leaving 4.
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

int rewriteMapped(int fd, uint64_t offset, const char* data, size_t size) {
  const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
  // The map must start on a page boundary: with 4096-byte pages, offset 5000 and 8 bytes give
  // start 4096, length 912, the bytes copied at 904.
  const uint64_t start = offset / page * page;
  const size_t len = static_cast<size_t>(offset + size - start);
  void* m = ::mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_SHARED, fd, static_cast<off_t>(start));
  if (m == MAP_FAILED) return errno;
  std::memcpy(static_cast<char*>(m) + (offset - start), data, size);
  ::munmap(m, len);
  noteWrite(fd, offset, data, size);
  return 0;
}

void storeMapped(int fd, char* at, uint64_t offset, const char* data, size_t size) {
  if (size == 4 && reinterpret_cast<uintptr_t>(at) % 4 == 0) {
    uint32_t v;
    std::memcpy(&v, data, 4);
    // An aligned four-byte value goes in one release store, so a reader of the shared map never
    // sees half of it.
    __atomic_store_n(reinterpret_cast<uint32_t*>(at), v, __ATOMIC_RELEASE);
  } else {
    std::memcpy(at, data, size);
  }
  noteWrite(fd, offset, data, size);
}

int append(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    noteAppend(fd, data, static_cast<size_t>(n));
    data += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

int setSize(int fd, uint64_t size) {
  int r;
  do r = ::ftruncate(fd, static_cast<off_t>(size));
  while (r != 0 && errno == EINTR);
  if (r != 0) return errno;
  noteSize(fd, size);
  return 0;
}

int createFile(const std::string& path, int flags, unsigned mode) {
  int fd;
  do fd = ::open(path.c_str(), flags | O_CREAT | O_CLOEXEC, static_cast<mode_t>(mode));
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  noteCreate(path);
  // With O_TRUNC the creation is followed by a size change to 0, since the file may have existed
  // with data.
  if (flags & O_TRUNC) noteSize(fd, 0);
  return fd;
}

bool unlinkFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return false;
  noteUnlink(path);
  return true;
}

bool renameFile(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return false;
  noteRename(from, to);
  return true;
}

bool moveFile(const std::string& from, const std::string& to) {
  // link() refuses an existing target atomically; a file system without hard links gets a plain
  // rename after the caller's check.
  if (::link(from.c_str(), to.c_str()) == 0) {
    // The source name goes only after the new one exists, so the file is never without a name.
    if (::unlink(from.c_str()) == 0) {
      noteRename(from, to);
      return true;
    }
    // When the source cannot be removed, the new link is removed and the unlink error kept in
    // errno.
    const int err = errno;
    ::unlink(to.c_str());
    errno = err;
    return false;
  }
  // An existing target, or one on another file system, fails with the link's errno and no rename.
  if (errno == EEXIST || errno == EXDEV) return false;
  return renameFile(from, to);
}

void setPlainWrites(bool on) { plain.store(on, std::memory_order_relaxed); }
bool plainWrites() { return plain.load(std::memory_order_relaxed); }

}  // namespace rt::fs
