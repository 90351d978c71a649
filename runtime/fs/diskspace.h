// Disk space set aside before a step that must not run out of it halfway: blocks reserved past
// the end of a file (its size unchanged), so that the writes that later grow the file into them
// cannot find the disk full. And the test hook that makes a write fail as a full or broken disk.
#pragma once
#include <cstdint>
#include <functional>

namespace rt::fs {

// Reserves the blocks of bytes [from, from + bytes) of the open file `fd` without changing its
// size or contents. 0 when done, else the error: ENOSPC when the disk lacks the space. Where the
// file system cannot reserve, the free space is compared with `bytes` instead.
int reserveSpace(int fd, uint64_t from, uint64_t bytes);

// Test hook: asked before every write of a table, an index, an index journal or a store journal
// and every reservation; an error number (ENOSPC, EIO) makes that write fail as the disk would.
// Empty in the program.
std::function<int()>& writeFaultHook();
// The error the hook asks for (0: none; also 0 while nobody watches).
inline int injectedWriteFault() { return writeFaultHook() ? writeFaultHook()() : 0; }

}  // namespace rt::fs
