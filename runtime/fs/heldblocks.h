// Whether a file holds the blocks of a stretch past its end already: set aside by an earlier
// reservation (its own open's, an earlier open's, another terminal's), so that the writes that
// grow the file into them cannot find the disk full.
#pragma once
#include <cstdint>

namespace rt::fs {

// True when every byte of [from, from + bytes) lies in blocks the file holds set aside (allocated,
// not yet written to disk), none of them shared with another file, but for a first block already
// written that `from` lies in (the file's last, when `from` is its end): a write there takes no
// new block. False when any of it is not so (a hole, blocks written further on, of another kind),
// and whenever the file system cannot tell.
bool blocksHeld(int fd, uint64_t from, uint64_t bytes);

}  // namespace rt::fs
