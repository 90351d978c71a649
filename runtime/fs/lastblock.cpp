// Telling a file's growth within its last block from its fstat.
#include "runtime/fs/lastblock.h"

namespace rt::fs {

bool withinLastBlock(const struct stat& st, uint64_t bytes) {
  if (st.st_size <= 0 || st.st_blksize <= 0 || st.st_blocks < 0) return false;
  const auto size = static_cast<uint64_t>(st.st_size);
  const auto block = static_cast<uint64_t>(st.st_blksize);
  if (block < 512 || block > 4096 || (block & (block - 1)) != 0) return false;
  const uint64_t end = (size + block - 1) / block * block;
  return size + bytes <= end && static_cast<uint64_t>(st.st_blocks) * 512 >= end;
}

}  // namespace rt::fs
