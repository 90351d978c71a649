// Directory helpers shared by the name resolver and the file operations (internal to runtime/fs).
// Names starting with "." are never program files (our own temporary files start with one).
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rt::fs {

// `dir` + "/" + `name`.
std::string joinPath(const std::string& dir, const std::string& name);
bool isDirectory(const std::string& path);
bool isRegularFile(const std::string& path);
// The regular files of a directory, names as stored, "." names left out, sorted by name
// (upper-cased first, then byte order); empty when it cannot be read.
std::vector<std::string> scanDirectory(const std::string& dir);
// The same for only the names that `keep` accepts: the others are passed over as the directory is
// read (never looked at again, never sorted).
std::vector<std::string> scanDirectory(const std::string& dir, const std::function<bool(const std::string&)>& keep);
// The regular file of `dir` whose name upper-cased is `wanted` (upper-case), the first of them in
// the order of scanDirectory() when several are; nullopt when none is or the directory cannot be
// read. One pass over the directory, nothing sorted.
std::optional<std::string> findNoCase(const std::string& dir, const std::string& wanted);

}  // namespace rt::fs
