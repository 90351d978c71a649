// Whether a file grows into a block it holds already: bytes written past its end that stay within
// the block its last byte lies in take no new block, so that no reservation need set them aside.
#pragma once
#include <sys/stat.h>

#include <cstdint>

namespace rt::fs {

// True when the `bytes` bytes from the end of the file `st` tells of (fstat) end within the block
// its last byte lies in, and the file holds every block up to its end (none left a hole: the blocks
// it takes cover its size rounded up to a whole block). False whenever that cannot be told: an
// empty file, a block size of more than 4 KB or not a power of two.
bool withinLastBlock(const struct stat& st, uint64_t bytes);

}  // namespace rt::fs
