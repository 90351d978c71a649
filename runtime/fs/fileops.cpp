// The file operations of the program on resolved names: exists, erase, rename, copy, probe,
// whole-file read and write, and wildcard listings.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "runtime/fs/dirscan.h"
#include "runtime/fs/datasync.h"
#include "runtime/fs/filechanges.h"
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

// Writes `bytes` to a new hidden file beside `target` and renames it over `target`, so that a
// reader sees the old file or the new one, never a part. False (and no trace) on failure.
bool replaceAtomically(const std::string& target, const std::string& bytes) {
  const std::string dir = dirOf(target);
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = joinPath(dir, ".QB" + std::to_string(::getpid()) + "_" + std::to_string(attempt) + ".TMP");
    fd = createFile(temp, O_WRONLY | O_EXCL);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  Fd file(fd);
  bool ok = append(fd, bytes.data(), bytes.size()) == 0 && fileSync(fd);
  ok = ::close(file.release()) == 0 && ok;
  if (ok && renameFile(temp, target)) return true;
  unlinkFile(temp);
  return false;
}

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
  return whileNobodyHasItOpen(*path, [&] { return unlinkFile(*path); });
}

bool rename(const Names& names, const std::string& from, const std::string& to) {
  auto source = names.find(from);
  if (!source || names.find(to)) return false;
  auto target = names.pathFor(to);
  if (!target) return false;
  return whileNobodyHasItOpen(*source, [&] { return moveFile(*source, *target); });
}

bool copy(const Names& names, const std::string& from, const std::string& to) {
  auto source = names.find(from);
  auto target = names.pathFor(to);
  if (!source || !target || *source == *target) return false;
  auto bytes = readAll(names, from);
  if (!bytes) return false;
  // Replacing a file is erasing it: refused while another terminal has it open.
  if (inUse(*target)) return false;
  return replaceAtomically(*target, *bytes);
}

bool touch(const Names& names, const std::string& programName) {
  auto path = names.pathFor(programName);
  if (!path || inUse(*path)) return false;
  Fd fd(createFile(*path, O_WRONLY | O_TRUNC | O_NOCTTY | O_NONBLOCK));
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
  return replaceAtomically(*path, bytes);
}

std::vector<std::string> list(const Names& names, const std::string& pattern) {
  std::vector<std::string> found;
  auto loc = names.locate(pattern);
  if (!loc) return found;
  for (std::string& name : scanDirectory(loc->dir)) {
    if (wildcardMatch(loc->name, name)) found.push_back(std::move(name));
  }
  return found;
}

}  // namespace rt::fs
