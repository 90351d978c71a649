// The files a printer never writes into, and the last decision on its target file.
#include "runtime/printer/refused_files.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace rt::printer {
namespace {

int64_t nanos(const struct timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

void RefusedFiles::set(std::function<bool(std::string_view name)> isRefused) {
  isRefused_ = std::move(isRefused);
  last_ = Decision{};
}

std::string RefusedFiles::byName(const fs::Names& names, const std::string& path) const {
  if (!isRefused_) return {};
  const size_t slash = path.rfind('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (!isRefused_(base)) return {};
  const std::string& dir = names.dataDir();
  const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct stat dirSt, parentSt;
  if (::stat(dir.c_str(), &dirSt) != 0) return {};
  if (parent != dir && (::stat(parent.c_str(), &parentSt) != 0 || !sameFile(dirSt, parentSt))) return {};
  return base;
}

std::string RefusedFiles::byIdentity(const fs::Names& names, const struct stat& target) {
  if (!isRefused_ || !S_ISREG(target.st_mode)) return {};
  const std::string& dir = names.dataDir();
  // The clock before the directory's times: a change after this look is stamped no earlier than
  // a tick before it.
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  struct stat dirSt {};
  const bool dirSeen = ::stat(dir.c_str(), &dirSt) == 0;
  if (dirSeen && last_.made && last_.dev == target.st_dev && last_.ino == target.st_ino &&
      last_.dirDev == dirSt.st_dev && last_.dirIno == dirSt.st_ino && last_.dirModified == nanos(dirSt.st_mtim) &&
      last_.dirChanged == nanos(dirSt.st_ctim))
    return last_.refused;
  last_.made = false;
  std::string refused;
  bool linked = false;  // a refused name that is a link: its file may change without the directory
  for (const std::string& name : fs::list(names, "*")) {
    if (!isRefused_(name)) continue;
    const std::string path = dir + "/" + name;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) continue;
    if (S_ISLNK(st.st_mode)) {
      linked = true;
      if (::stat(path.c_str(), &st) != 0) continue;
    }
    if (sameFile(st, target)) {
      refused = name;
      break;
    }
  }
  const int64_t settledBefore = nanos(now) - fs::KeptListing::kSettledNanos;
  if (!dirSeen || linked || nanos(dirSt.st_mtim) >= settledBefore || nanos(dirSt.st_ctim) >= settledBefore)
    return refused;
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return refused;
  const bool coherent = names.files().coherentFile(dirFd);
  ::close(dirFd);
  if (!coherent) return refused;
  last_ = Decision{true,
                   target.st_dev,
                   target.st_ino,
                   dirSt.st_dev,
                   dirSt.st_ino,
                   nanos(dirSt.st_mtim),
                   nanos(dirSt.st_ctim),
                   refused};
  return refused;
}

}  // namespace rt::printer
