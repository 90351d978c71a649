// Disk space set aside ahead of a growing file: a reservation inside what an earlier one set aside
// costs nothing, and one past it, or on a file found shorter, sets space aside again.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "runtime/fs/diskspace.h"
#include "tests/support/testdisk.h"
#include "tests/support/tempdir.h"

namespace {

uint64_t allocated(int fd) {
  struct stat st;
  EXPECT_EQ(::fstat(fd, &st), 0);
  return static_cast<uint64_t>(st.st_blocks) * 512;
}

uint64_t sizeOf(int fd) {
  struct stat st;
  EXPECT_EQ(::fstat(fd, &st), 0);
  return static_cast<uint64_t>(st.st_size);
}

class SpaceAheadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fd_ = ::open(dir_.file("GROWS.DBF").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd_, 0);
  }
  void TearDown() override {
    qbtest::disk().writeFault = nullptr;
    ::close(fd_);
  }
  void grow(uint64_t to) { ASSERT_EQ(::ftruncate(fd_, static_cast<off_t>(to)), 0); }
  qbtest::TempDir dir_;
  int fd_ = -1;
};

TEST_F(SpaceAheadTest, SetsAsideMoreThanAskedWithoutGrowingTheFile) {
  rt::fs::SpaceAhead ahead;
  ASSERT_EQ(ahead.reserve(qbtest::disk(), fd_, 0, 100), 0);
  if (allocated(fd_) == 0) GTEST_SKIP() << "this file system sets no space aside";
  EXPECT_GE(allocated(fd_), 64u * 1024);
  EXPECT_EQ(sizeOf(fd_), 0u);
}

TEST_F(SpaceAheadTest, AReservationPastWhatWasSetAsideSetsAsideAgain) {
  rt::fs::SpaceAhead ahead;
  ASSERT_EQ(ahead.reserve(qbtest::disk(), fd_, 0, 100), 0);
  if (allocated(fd_) == 0) GTEST_SKIP() << "this file system sets no space aside";
  // Written into the space set aside (as appends do): the blocks stay, no more are needed.
  std::string bytes(60 * 1024, 'x');
  ASSERT_EQ(::pwrite(fd_, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  ASSERT_EQ(ahead.reserve(qbtest::disk(), fd_, sizeOf(fd_), 1024), 0);
  const uint64_t before = allocated(fd_);
  ASSERT_EQ(ahead.reserve(qbtest::disk(), fd_, sizeOf(fd_), 8 * 1024), 0);  // past 64 KB
  EXPECT_GE(allocated(fd_), sizeOf(fd_) + 64 * 1024);
  EXPECT_GT(allocated(fd_), before);
}

// Another program cut the file short (giving its blocks back): the next reservation sets the
// space aside again instead of trusting what it set aside before.
TEST_F(SpaceAheadTest, AFileFoundShorterIsReservedAfresh) {
  rt::fs::SpaceAhead ahead;
  grow(4096);
  ASSERT_EQ(ahead.reserve(qbtest::disk(), fd_, 4096, 100), 0);
  if (allocated(fd_) == 0) GTEST_SKIP() << "this file system sets no space aside";
  grow(0);
  ASSERT_EQ(allocated(fd_), 0u);
  ASSERT_EQ(ahead.reserve(qbtest::disk(), fd_, 0, 100), 0);
  EXPECT_GE(allocated(fd_), 64u * 1024);
}

// The failing-disk tests fail every reservation in turn, those found set aside too.
TEST_F(SpaceAheadTest, AnInjectedFailureIsToldInsideWhatWasSetAside) {
  rt::fs::SpaceAhead ahead;
  ASSERT_EQ(ahead.reserve(qbtest::disk(), fd_, 0, 100), 0);
  qbtest::disk().writeFault = [] { return ENOSPC; };
  EXPECT_EQ(ahead.reserve(qbtest::disk(), fd_, 0, 100), ENOSPC);
  qbtest::disk().writeFault = nullptr;
  EXPECT_EQ(ahead.reserve(qbtest::disk(), fd_, 0, 100), 0);
}

}  // namespace
