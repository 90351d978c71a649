// Resolving program file names: drive letters, the data directory, case-insensitive lookup,
// default extensions and DOS wildcards.
#include <cctype>
#include <cstdlib>

#include "runtime/fs/fs.h"
#include "runtime/fs/dirscan.h"
#include "runtime/value/text.h"

namespace rt::fs {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// A plain file name: no separators, no drive colon, no NUL, not "." or "..", not empty.
bool plainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (isSeparator(c) || c == ':' || c == '\0') return false;
  }
  return true;
}

bool hasWildcard(const std::string& name) {
  return name.find_first_of("*?") != std::string::npos;
}

}  // namespace

Names::Names(std::string dataDir, FileSystem& files) : dataDir_(std::move(dataDir)), files_(&files) {}

void Names::mapDrive(char letter, std::string dir) {
  char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (auto& entry : overrides_) {
    if (entry.first == up) {
      entry.second = std::move(dir);
      return;
    }
  }
  overrides_.emplace_back(up, std::move(dir));
}

std::optional<std::string> Names::driveDir(char letter) const {
  char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  if (up < 'A' || up > 'Z') return std::nullopt;
  std::string dir;
  bool overridden = false;
  for (const auto& entry : overrides_) {
    if (entry.first == up) {
      dir = entry.second;
      overridden = true;
    }
  }
  if (!overridden) {
    std::string var = std::string("QUIMBARA_DRIVE_") + up;
    const char* value = std::getenv(var.c_str());
    if (value) dir = value;
  }
  if (dir.empty() || !isDirectory(dir)) return std::nullopt;
  return dir;
}

std::optional<Location> Names::locate(const std::string& programName) const {
  std::string rest = programName;
  std::string dir = dataDir_;
  if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
    auto drive = driveDir(rest[0]);
    if (!drive) return std::nullopt;
    dir = *drive;
    rest.erase(0, 2);
    if (!rest.empty() && isSeparator(rest[0])) rest.erase(0, 1);  // the drive's root
  }
  if (!plainName(rest)) return std::nullopt;
  return Location{dir, rest};
}

std::optional<std::string> Names::exactPath(const std::string& programName) const {
  auto loc = locate(programName);
  if (!loc || hasWildcard(loc->name)) return std::nullopt;
  return joinPath(loc->dir, loc->name);
}

std::optional<std::string> Names::find(const std::string& programName) const {
  auto loc = locate(programName);
  if (!loc || hasWildcard(loc->name)) return std::nullopt;
  std::string exact = joinPath(loc->dir, loc->name);
  if (isRegularFile(exact)) return exact;
  if (auto entry = findNoCase(loc->dir, upper(loc->name))) return joinPath(loc->dir, *entry);
  return std::nullopt;
}

std::optional<std::string> Names::pathFor(const std::string& programName) const {
  auto loc = locate(programName);
  if (!loc || hasWildcard(loc->name)) return std::nullopt;
  if (auto existing = find(programName)) return existing;
  return joinPath(loc->dir, upper(loc->name));
}

std::string withDefaultExtension(const std::string& name, const std::string& ext) {
  size_t start = 0;
  if (name.size() >= 2 && name[1] == ':') start = 2;
  size_t lastSep = name.find_last_of("\\/");
  if (lastSep != std::string::npos && lastSep + 1 > start) start = lastSep + 1;
  if (name.find('.', start) != std::string::npos) return name;
  return name + ext;
}

namespace {

bool sameChar(char a, char b) {
  if (a == b) return true;
  const auto ua = static_cast<unsigned char>(a), ub = static_cast<unsigned char>(b);
  // letters of plain ASCII folded here, without a call: a listing compares every name of the directory
  if (ua < 0x80 && ub < 0x80) return (ua | 0x20) == (ub | 0x20) && (ua | 0x20) >= 'a' && (ua | 0x20) <= 'z';
  return std::toupper(ua) == std::toupper(ub);
}

// Two-pointer match with one remembered star: O(pattern x name) at worst.
bool matchFrom(const std::string& p, const std::string& n) {
  size_t pi = 0, ni = 0, star = std::string::npos, resume = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == '?' || (p[pi] != '*' && sameChar(p[pi], n[ni])))) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      resume = ni;
    } else if (star != std::string::npos) {
      pi = star + 1;
      ni = ++resume;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

// A pattern of one leading star and no other wildcard ("*.JRN") matches the names that end in its
// tail: those ends compared alone, from the last character, as matchFrom would find them.
bool isStarTail(const std::string& p) {
  if (p.empty() || p[0] != '*') return false;
  for (size_t i = 1; i < p.size(); ++i)
    if (p[i] == '*' || p[i] == '?') return false;
  return true;
}

bool endsInTail(const std::string& p, const std::string& n) {
  const size_t tail = p.size() - 1;
  if (n.size() < tail) return false;
  for (size_t i = tail; i > 0; --i)
    if (!sameChar(p[i], n[n.size() - tail + i - 1])) return false;
  return true;
}

}  // namespace

bool wildcardMatch(const std::string& pattern, const std::string& name) {
  if (isStarTail(pattern)) return endsInTail(pattern, name);
  if (matchFrom(pattern, name)) return true;
  // As in DOS, "NAME.*" also matches a name that has no extension at all.
  if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
      name.find('.') == std::string::npos) {
    return matchFrom(pattern.substr(0, pattern.size() - 2), name);
  }
  return false;
}

}  // namespace rt::fs
