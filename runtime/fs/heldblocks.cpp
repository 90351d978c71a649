// Telling the blocks a file set aside past its end by the map of its extents.
#include "runtime/fs/heldblocks.h"

#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>

namespace rt::fs {

bool blocksHeld(int fd, uint64_t from, uint64_t bytes) {
  if (bytes == 0) return true;
  // A stretch set aside at once is one extent, or a few when the disk was fragmented: more than
  // this many is told as not held (a reservation then sets it aside as ever).
  constexpr unsigned kExtents = 8;
  alignas(struct fiemap) unsigned char room[sizeof(struct fiemap) + kExtents * sizeof(struct fiemap_extent)] = {};
  struct fiemap& map = *reinterpret_cast<struct fiemap*>(room);
  map.fm_start = from;
  map.fm_length = bytes;
  map.fm_flags = 0;
  map.fm_extent_count = kExtents;
  int r;
  do r = ::ioctl(fd, FS_IOC_FIEMAP, &map);
  while (r != 0 && errno == EINTR);
  if (r != 0) return false;
  // Only blocks allocated and never written: what a reservation leaves past a file's end. Any other
  // kind (shared with another file, delayed, inline, encoded, of unknown place) may need new blocks
  // when written.
  constexpr uint32_t kPlain = FIEMAP_EXTENT_LAST | FIEMAP_EXTENT_MERGED;
  const uint64_t end = from + bytes;
  uint64_t covered = from;
  for (uint32_t i = 0; i < map.fm_mapped_extents && i < kExtents; ++i) {
    const struct fiemap_extent& e = map.fm_extents[i];
    // The stretch most often starts at the file's end, within the block its last bytes were
    // written to: that block is the file's, written, and so is the rest of it.
    const bool lastWritten = i == 0 && e.fe_logical < from && (e.fe_flags & ~kPlain) == 0;
    if (!lastWritten &&
        (!(e.fe_flags & FIEMAP_EXTENT_UNWRITTEN) || (e.fe_flags & ~(kPlain | FIEMAP_EXTENT_UNWRITTEN)) != 0))
      return false;
    if (e.fe_logical > covered) return false;  // a hole before it
    covered = std::max<uint64_t>(covered, e.fe_logical + e.fe_length);
    if (covered >= end) return true;
  }
  return false;
}

}  // namespace rt::fs
