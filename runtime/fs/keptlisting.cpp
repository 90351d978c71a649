// A directory's listing kept while the directory's times stay as they were.
#include "runtime/fs/keptlisting.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "runtime/fs/fs.h"

namespace rt::fs {

namespace {

// Ids of stamps, unique in the process: two listings (two terminals) never give the same one.
std::atomic<uint64_t> nextStampId{1};

int64_t nanos(const struct timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

}  // namespace

std::vector<std::string> KeptListing::list(const Names& names, const std::vector<std::string>& patterns) {
  const std::optional<Location> loc = patterns.empty() ? std::nullopt : names.locate(patterns.front());
  shown_.id = 0;
  if (!loc) return rt::fs::list(names, patterns);
  // The clock before the directory's times: a change after this look is stamped no earlier than
  // a tick before it.
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  struct stat st {};
  if (::stat(loc->dir.empty() ? "." : loc->dir.c_str(), &st) != 0) {
    kept_ = false;
    files_.clear();
    return rt::fs::list(names, patterns);
  }
  const Stamp stamp{st.st_dev, st.st_ino, nanos(st.st_mtim), nanos(st.st_ctim)};
  if (kept_ && stamp == stamp_ && loc->dir == dir_ && patterns == patterns_) {
    shown_.id = lastId_;
    return names_;
  }
  kept_ = false;
  files_.clear();
  std::vector<std::string> listed = rt::fs::list(names, patterns);
  const int64_t settledBefore = nanos(now) - kSettledNanos;
  if (stamp.modified >= settledBefore || stamp.changed >= settledBefore) return listed;
  const int dirFd = ::open(loc->dir.empty() ? "." : loc->dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return listed;
  const bool coherent = names.files().coherentFile(dirFd);
  ::close(dirFd);
  if (!coherent) return listed;
  kept_ = true;
  dir_ = loc->dir;
  patterns_ = patterns;
  stamp_ = stamp;
  names_ = listed;
  shown_.dir = dir_;
  lastId_ = nextStampId.fetch_add(1, std::memory_order_relaxed);
  shown_.id = lastId_;
  return listed;
}

int KeptListing::keptFile(const std::string& name) {
  if (!kept_ || std::find(names_.begin(), names_.end(), name) == names_.end()) return -1;
  if (const auto at = files_.find(name); at != files_.end()) return *at->second;
  const int fd = ::open(((dir_.empty() ? std::string(".") : dir_) + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  files_[name] = std::shared_ptr<const int>(new int(fd), [](const int* f) {
    ::close(*f);
    delete f;
  });
  return fd;
}

}  // namespace rt::fs
