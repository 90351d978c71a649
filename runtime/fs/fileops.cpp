// The file operations of the program on resolved names: exists, erase, rename, copy, probe,
// whole-file read and write, and wildcard listings.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "runtime/fs/dirscan.h"
#include "runtime/fs/filelock.h"
#include "runtime/fs/fs.h"

namespace rt::fs {
namespace {

// An open descriptor that closes itself.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { if (fd_ >= 0) ::close(fd_); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  int release() { int fd = fd_; fd_ = -1; return fd; }

 private:
  int fd_;
};

std::optional<std::string> readFully(int fd) {
  std::string bytes;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) return bytes;
    bytes.append(buf, static_cast<size_t>(n));
  }
}

std::string dirOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Fills a new hidden file beside `target` through `fill` (given its descriptor) and renames it
// over `target`, so that a reader sees the old file or the new one, never a part. False (and no
// trace) when `fill` or any step fails.
template <typename Fill>
bool replaceAtomically(FileSystem& files, const std::string& target, Fill fill) {
  const std::string dir = dirOf(target);
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = joinPath(dir, ".QB" + std::to_string(::getpid()) + "_" + std::to_string(attempt) + ".TMP");
    fd = files.createFile(temp, O_WRONLY | O_EXCL | O_NOFOLLOW);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  Fd file(fd);
  bool ok = fill(fd) && files.fileSync(fd);
  ok = ::close(file.release()) == 0 && ok;
  if (ok && files.renameFile(temp, target)) {
    // The new name forced to disk with its directory: a power cut after this leaves the new file
    // at it, never the old one (a failure here leaves it to the file system, as before).
    files.syncDirectoryOf(target);
    return true;
  }
  files.unlinkFile(temp);
  return false;
}

bool replaceAtomically(FileSystem& files, const std::string& target, const std::string& bytes) {
  return replaceAtomically(files, target, [&](int fd) { return files.append(fd, bytes.data(), bytes.size()) == 0; });
}

// Reads from `fd` into `buf` (at most `size` bytes), through interrupted calls; -1 on an error.
ssize_t readSome(int fd, char* buf, size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, buf, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

constexpr size_t kBlock = 65536;

// Runs `act` on `path` while holding the file's open lock as a writer, so that no terminal can
// open it meanwhile; false without acting when someone has it open. A file we may not open for
// writing is tested instead (there is no lock to hold then).
template <typename Act>
bool whileNobodyHasItOpen(const std::string& path, Act act) {
  Fd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.ok()) {
    if (inUse(path)) return false;
    return act();
  }
  if (!tryLock(fd.get(), kOpenLock, 1, LockKind::Write)) return false;
  return act();
}

}  // namespace

bool exists(const Names& names, const std::string& programName) {
  return names.find(programName).has_value();
}

bool erase(const Names& names, const std::string& programName) {
  auto path = names.find(programName);
  if (!path) return names.locate(programName).has_value();  // nothing there: nothing to do
  return whileNobodyHasItOpen(*path, [&] { return names.files().unlinkFile(*path); });
}

bool rename(const Names& names, const std::string& from, const std::string& to) {
  auto source = names.find(from);
  if (!source || names.find(to)) return false;
  auto target = names.pathFor(to);
  if (!target) return false;
  if (!whileNobodyHasItOpen(*source, [&] { return names.files().moveFile(*source, *target); })) return false;
  // The new name forced to disk with its directory (a failure leaves it to the file system: the
  // rename is done either way).
  names.files().syncDirectoryOf(*target);
  return true;
}

bool copy(const Names& names, const std::string& from, const std::string& to, uint64_t maxBytes) {
  auto source = names.find(from);
  auto target = names.pathFor(to);
  if (!source || !target || *source == *target) return false;
  Fd in(::open(source->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat st {};
  if (!in.ok() || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (static_cast<uint64_t>(st.st_size) > maxBytes) return false;
  // Replacing a file is erasing it: refused while another terminal has it open.
  if (inUse(*target)) return false;
  return replaceAtomically(names.files(), *target, [&](int out) {
    std::string block(kBlock, '\0');
    uint64_t copied = 0;
    for (;;) {
      const ssize_t n = readSome(in.get(), block.data(), block.size());
      if (n < 0) return false;
      if (n == 0) return true;
      copied += static_cast<uint64_t>(n);
      if (copied > maxBytes || names.files().append(out, block.data(), static_cast<size_t>(n)) != 0) return false;
    }
  });
}

bool sameContents(const Names& names, const std::string& a, const std::string& b) {
  auto pa = names.find(a), pb = names.find(b);
  if (!pa || !pb) return false;
  Fd fa(::open(pa->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  Fd fb(::open(pb->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat sa {}, sb {};
  if (!fa.ok() || !fb.ok() || ::fstat(fa.get(), &sa) != 0 || ::fstat(fb.get(), &sb) != 0) return false;
  if (sa.st_size != sb.st_size) return false;
  std::string ba(kBlock, '\0'), bb(kBlock, '\0');
  for (;;) {
    const ssize_t na = readSome(fa.get(), ba.data(), ba.size());
    if (na < 0) return false;
    size_t got = 0;  // the same count from the other file, through short reads
    while (got < static_cast<size_t>(na)) {
      const ssize_t nb = readSome(fb.get(), bb.data() + got, static_cast<size_t>(na) - got);
      if (nb <= 0) return false;
      got += static_cast<size_t>(nb);
    }
    if (na == 0) return readSome(fb.get(), bb.data(), 1) == 0;
    if (ba.compare(0, got, bb, 0, got) != 0) return false;
  }
}

bool probeDrive(const Names& names, char letter) {
  const std::optional<std::string> dir = names.driveDir(letter);
  if (!dir) return false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = joinPath(*dir, ".QBPROBE" + std::to_string(::getpid()) + "_" + std::to_string(attempt));
    // A new file of its own: an existing name (a file, a link, a link to nowhere) is never opened.
    Fd fd(names.files().createFile(path, O_WRONLY | O_EXCL | O_NOFOLLOW | O_NOCTTY, 0600));
    if (!fd.ok()) {
      if (errno == EEXIST) continue;
      return false;
    }
    const bool closed = ::close(fd.release()) == 0;
    const bool erased = names.files().unlinkFile(path);
    return closed && erased;
  }
  return false;
}

bool touch(const Names& names, const std::string& programName) {
  auto path = names.pathFor(programName);
  if (!path || inUse(*path)) return false;
  Fd fd(names.files().createFile(*path, O_WRONLY | O_TRUNC | O_NOCTTY | O_NONBLOCK));
  if (!fd.ok()) return false;
  return ::close(fd.release()) == 0;
}

std::optional<std::string> readAll(const Names& names, const std::string& programName) {
  auto path = names.find(programName);
  if (!path) return std::nullopt;
  Fd fd(::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.ok()) return std::nullopt;
  return readFully(fd.get());
}

bool writeAll(const Names& names, const std::string& programName, const std::string& bytes) {
  auto path = names.pathFor(programName);
  if (!path) return false;
  return replaceAtomically(names.files(), *path, bytes);
}

std::vector<std::string> list(const Names& names, const std::string& pattern) {
  return list(names, std::vector<std::string>{pattern});
}

std::vector<std::string> list(const Names& names, const std::vector<std::string>& patterns) {
  if (patterns.empty()) return {};
  auto loc = names.locate(patterns.front());
  if (!loc) return {};
  std::vector<std::string> wanted;
  for (const std::string& pattern : patterns) {
    auto l = names.locate(pattern);
    if (l && l->dir == loc->dir) wanted.push_back(l->name);
  }
  return scanDirectory(loc->dir, [&](const std::string& name) {
    return std::any_of(wanted.begin(), wanted.end(), [&](const std::string& w) { return wildcardMatch(w, name); });
  });
}

}  // namespace rt::fs
