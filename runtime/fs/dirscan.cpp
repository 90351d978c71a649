// Directory helpers shared by the name resolver and the file operations.
#include "runtime/fs/dirscan.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "runtime/value/text.h"

namespace rt::fs {

std::string joinPath(const std::string& dir, const std::string& name) {
  // An empty directory leaves the name alone, and a trailing slash is not doubled: "a/" and "b"
  // give "a/b".
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  // stat follows links, so a link to a directory counts as one and a dangling link counts as
  // neither.
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

bool regularEntry(const std::string& dir, const struct dirent* e, const std::string& name) {
  // The entry type is trusted when it says regular; only an unknown type or a link costs a stat,
  // which follows the link to its target.
  return e->d_type == DT_REG ||
         ((e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) && isRegularFile(joinPath(dir, name)));
}

bool sameUpper(const std::string& name, const std::string& wanted) {
  if (name.size() != wanted.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    // Only ASCII lower-case letters of `name` are mapped, and `wanted` is compared as given: "abc"
    // matches "ABC" but not "abc".
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != wanted[i]) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> scanDirectory(const std::string& dir) {
  return scanDirectory(dir, [](const std::string&) { return true; });
}

std::vector<std::string> scanDirectory(const std::string& dir, const std::function<bool(const std::string&)>& keep) {
  // Each name beside its upper-cased form, made once: the sort compares the keys only.
  std::vector<std::pair<std::string, std::string>> keyed;
  // An empty directory name means the current directory.
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  while (struct dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    // Dot names and rejected names are dropped before any stat.
    if (name.empty() || name[0] == '.' || !keep(name)) continue;
    if (regularEntry(dir, e, name)) {
      std::string key = upper(name);
      keyed.emplace_back(std::move(key), std::move(name));
    }
  }
  ::closedir(d);
  // Pairs sort by key, then by stored name: "aB" and "Ab" share the key "AB" and come out "Ab",
  // "aB".
  std::sort(keyed.begin(), keyed.end());
  std::vector<std::string> names;
  names.reserve(keyed.size());
  for (auto& k : keyed) names.push_back(std::move(k.second));
  return names;
}

std::optional<std::string> findNoCase(const std::string& dir, const std::string& wanted) {
  std::optional<std::string> found;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return found;
  while (struct dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    // The size test in sameUpper rejects most names before any character is compared.
    if (name.empty() || name[0] == '.' || !sameUpper(name, wanted)) continue;
    // Names equal but for case: scanDirectory() puts them in byte order.
    if ((!found || name < *found) && regularEntry(dir, e, name)) found = std::move(name);
  }
  ::closedir(d);
  return found;
}

}  // namespace rt::fs
