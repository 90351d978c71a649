// Disk space set aside before a step that must not run out of it halfway: blocks reserved past
// the end of a file (its size unchanged), so that the writes that later grow the file into them
// cannot find the disk full. And the test hook that makes a write fail as a full or broken disk.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "runtime/fs/filesystem.h"

namespace rt::fs {

// Reserves the blocks of bytes [from, from + bytes) of the open file `fd` without changing its
// size or contents. 0 when done, else the error: ENOSPC when the disk lacks the space. Where the
// file system cannot reserve, the free space is compared with `bytes` instead.
// `held` (when given): whether the blocks are now the file's (not merely counted free).
int reserveSpace(int fd, uint64_t from, uint64_t bytes, bool* held = nullptr);

// Whether a new file of `bytes` bytes fits on the file system of the directory `dir` now (the
// free space this program may take, in whole blocks): for a file written whole that cannot be
// reserved before it exists. 0, or ENOSPC when it does not fit. A file system that cannot be asked
// counts as having room: the writes will tell.
int roomForNewFile(const std::string& dir, uint64_t bytes);

// The space set aside past the end of one open file that grows at its end, a good deal at a time,
// so that most reservations find their blocks already the file's and cost no call. Sound while the
// file is open: no terminal cuts short a file another has open (packs and index rebuilds open it
// exclusively), and a file found shorter than last seen is reserved afresh.
class SpaceAhead {
 public:
  // As files.reserveSpace(fd, size, bytes) for a file of `size` bytes.
  int reserve(FileSystem& files, int fd, uint64_t size, uint64_t bytes);

 private:
  static constexpr uint64_t kAhead = 64 * 1024;
  uint64_t seen_ = 0;  // the file's size at the last reservation
  uint64_t end_ = 0;   // where the blocks set aside end (0: none known)
};

// Test hook: asked before every write of a table, an index, an index journal or a store journal
// and every reservation; an error number (ENOSPC, EIO) makes that write fail as the disk would.
// Empty in the program.
std::function<int()>& writeFaultHook();
// The error the hook asks for (0: none; also 0 while nobody watches).
inline int injectedWriteFault() { return writeFaultHook() ? writeFaultHook()() : 0; }

}  // namespace rt::fs
