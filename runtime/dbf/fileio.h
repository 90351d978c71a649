// Low-level file work of the table engine: whole reads at an offset, and new files written beside
// a table and renamed over it, so that no half-written table is ever left behind (the writes
// themselves go through the table's file system, runtime/fs/filesystem.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/fs/filesystem.h"

namespace rt::dbf {

// Creates a new empty file in the directory of `target` (read-write, permissions as a new file
// of the process gets). Returns its descriptor and sets `tempPath`; rt::Error when impossible.
int createTempBeside(fs::FileSystem& files, const std::string& target, std::string* tempPath);

// Reads exactly `size` bytes at `offset`; false on any failure or a short file.
bool readAllAt(int fd, char* out, size_t size, uint64_t offset);

// Forces `tempFd` to disk and renames `tempPath` over `target`, then forces the directory entry.
// rt::Error (the temporary file removed, the target untouched) on failure. Does not close tempFd.
void commitTemp(fs::FileSystem& files, int tempFd, const std::string& tempPath, const std::string& target);

}  // namespace rt::dbf
