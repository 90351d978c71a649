// A file's growth told to stay within the block its last byte lies in, from its fstat alone: only
// when the file holds every block up to its end and the block size is one the disk writes whole.
#include "runtime/fs/lastblock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/runtime/fs/tempdir.h"

namespace rt::fs {
namespace {

struct Case {
  const char* what;
  off_t size;
  blksize_t blockSize;
  blkcnt_t sectors;  // st_blocks counts 512-byte units
  uint64_t bytes;
  bool within;
};

const Case kCases[] = {
    {"a record that fits in the last block", 4000, 4096, 8, 50, true},
    {"growth that fills the last block exactly", 4000, 4096, 8, 96, true},
    {"growth one byte past the last block", 4000, 4096, 8, 97, false},
    {"a file ending on a block's end takes a new block", 8192, 4096, 16, 1, false},
    {"nothing written past the end", 4000, 4096, 8, 0, true},
    {"an empty file", 0, 4096, 0, 10, false},
    {"a hole: the last block not held", 8000, 4096, 8, 10, false},
    {"more blocks held than the size (set aside ahead)", 4000, 4096, 64, 10, true},
    {"a small block size", 1000, 512, 2, 24, true},
    {"a block size of more than 4 KB", 4000, 8192, 16, 10, false},
    {"a block size not a power of two", 4000, 3000, 16, 10, false},
    {"a block size under a sector", 100, 256, 1, 10, false},
    {"a negative count of blocks", 4000, 4096, -1, 10, false},
};

TEST(WithinLastBlock, TellsGrowthFromTheFileStat) {
  for (const Case& c : kCases) {
    struct stat st {};
    st.st_size = c.size;
    st.st_blksize = c.blockSize;
    st.st_blocks = c.sectors;
    EXPECT_EQ(withinLastBlock(st, c.bytes), c.within) << c.what;
  }
}

// On a real file of the disk the tests run on: a file written part of a block holds that block.
TEST(WithinLastBlock, AFileJustWrittenHoldsItsLastBlock) {
  testing::TempDir dir;
  const int fd = ::open(dir.file("GROWS.DBF").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  const char bytes[100] = {};
  ASSERT_EQ(::write(fd, bytes, sizeof bytes), static_cast<ssize_t>(sizeof bytes));
  ASSERT_EQ(::fsync(fd), 0);
  struct stat st {};
  ASSERT_EQ(::fstat(fd, &st), 0);
  ::close(fd);
  if (st.st_blksize > 4096 || st.st_blocks == 0) GTEST_SKIP() << "this file system keeps small files apart from blocks";
  EXPECT_TRUE(withinLastBlock(st, 10));
  EXPECT_FALSE(withinLastBlock(st, static_cast<uint64_t>(st.st_blksize)));
}

}  // namespace
}  // namespace rt::fs
