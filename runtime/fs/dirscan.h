// Directory helpers shared by the name resolver and the file operations (internal to runtime/fs).
// Names starting with "." are never program files (our own temporary files start with one).
#pragma once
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

}  // namespace rt::fs
