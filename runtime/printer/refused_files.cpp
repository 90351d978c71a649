// The files a printer never writes into, and the last decision on its target file.
#include "runtime/printer/refused_files.h"

#include <vector>

namespace rt::printer {
namespace {

// Two statuses are the same file when their device and inode match, whatever path reached them, so
// a hard link or a second path to a refused file compares equal.
bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

void RefusedFiles::set(std::function<bool(std::string_view name)> isRefused) {
  isRefused_ = std::move(isRefused);
  // A new predicate may name other files, so the decision made under the old one is dropped.
  last_ = Decision{};
}

std::string RefusedFiles::byName(const fs::Names& names, const std::string& path) const {
  if (!isRefused_) return {};
  // Only the last path component is tested against the predicate; "/d/SERIALES.DBF" tests
  // "SERIALES.DBF" with parent "/d", a bare name has parent "." and "/X" has parent "/".
  const size_t slash = path.rfind('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (!isRefused_(base)) return {};
  const std::string& dir = names.dataDir();
  const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct stat dirSt, parentSt;
  if (::stat(dir.c_str(), &dirSt) != 0) return {};
  // A parent spelled differently from the data directory still counts when stat shows it is the
  // same directory; any stat failure means "not refused by name".
  if (parent != dir && (::stat(parent.c_str(), &parentSt) != 0 || !sameFile(dirSt, parentSt))) return {};
  return base;
}

std::string RefusedFiles::byIdentity(const fs::Names& names, const struct stat& target) {
  if (!isRefused_ || !S_ISREG(target.st_mode)) return {};
  const std::vector<std::string> listed = listing_.list(names, {"*"});
  // A stamp id of 0 means no kept listing, and then no decision is reused or stored.
  const uint64_t listing = listing_.stamp().id;
  if (listing != 0 && last_.made && last_.listing == listing && last_.dev == target.st_dev &&
      last_.ino == target.st_ino)
    return last_.refused;
  last_.made = false;
  const std::string& dir = names.dataDir();
  std::string refused;
  bool linked = false;  // a refused name that is a link: its file may change without the directory
  for (const std::string& name : listed) {
    if (!isRefused_(name)) continue;
    const std::string path = dir + "/" + name;
    struct stat st;
    // lstat first so that a refused name that is a symbolic link is noticed; its file is then
    // compared through stat.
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
  // The answer, empty or not, is kept only when every refused name was a plain entry, because a
  // link's file can change while the listing stays the same.
  if (listing != 0 && !linked) last_ = Decision{true, target.st_dev, target.st_ino, listing, refused};
  return refused;
}

}  // namespace rt::printer
