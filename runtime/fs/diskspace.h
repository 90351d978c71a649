// Disk space set aside before a step that must not run out of it halfway: blocks reserved past
// the end of a file (its size unchanged), so that the writes that later grow the file into them
// cannot find the disk full.
#pragma once
#include <cstdint>

#include "runtime/fs/filesystem.h"

namespace rt::fs {

// The space set aside past the end of one open file that grows at its end, a good deal at a time,
// so that most reservations find their blocks already the file's and cost no call. Sound while the
// file is open: no terminal cuts short a file another has open (packs and index rebuilds open it
// exclusively), and a file found shorter than last seen is reserved afresh.
class SpaceAhead {
 public:
  // As files.reserveSpace(fd, size, bytes) for a file of `size` bytes. One that finds its blocks
  // set aside already still asks `files` for a reservation of nothing, so that a file system that
  // fails every write (a full disk) fails it as it would the others.
  int reserve(FileSystem& files, int fd, uint64_t size, uint64_t bytes);

 private:
  static constexpr uint64_t kAhead = 64 * 1024;
  uint64_t seen_ = 0;  // the file's size at the last reservation
  uint64_t end_ = 0;   // where the blocks set aside end (0: none known)
};

}  // namespace rt::fs
