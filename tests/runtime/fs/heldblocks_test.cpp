// The blocks a file set aside past its end, told apart from those it lacks or has written: a
// reservation over blocks held already asks the disk for nothing, and one over any other stretch
// still sets its blocks aside (a full disk then met before the first write).
#include "runtime/fs/heldblocks.h"

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "runtime/fs/filesystem.h"
#include "tests/runtime/fs/tempdir.h"

namespace rt::fs {
namespace {

constexpr uint64_t kK = 1024;

class HeldBlocksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fd_ = ::open(dir_.file("GROWS.NTX").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd_, 0);
    struct fiemap probe {};
    probe.fm_length = 4 * kK;
    if (::ioctl(fd_, FS_IOC_FIEMAP, &probe) != 0) GTEST_SKIP() << "no map of extents on this file system";
  }
  void TearDown() override {
    if (fd_ >= 0) ::close(fd_);
  }
  void setAside(uint64_t from, uint64_t bytes) {
    ASSERT_EQ(::fallocate(fd_, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(from), static_cast<off_t>(bytes)), 0);
  }
  uint64_t allocated() {
    struct stat st;
    EXPECT_EQ(::fstat(fd_, &st), 0);
    return static_cast<uint64_t>(st.st_blocks) * 512;
  }

  testing::TempDir dir_;
  int fd_ = -1;
};

TEST_F(HeldBlocksTest, OnlyBlocksSetAsideAndUnwrittenAreHeld) {
  struct Case {
    uint64_t from, bytes;
    bool held;
  };
  // nothing set aside yet
  for (const Case& c : {Case{0, 64 * kK, false}, Case{0, 1, false}, Case{128 * kK, 4 * kK, false}})
    EXPECT_EQ(blocksHeld(fd_, c.from, c.bytes), c.held) << c.from << "+" << c.bytes;
  setAside(0, 64 * kK);
  // the file's first 4 KB written to disk: its size grows over blocks it now uses
  const std::string page(4 * kK, 'x');
  ASSERT_EQ(::pwrite(fd_, page.data(), page.size(), 0), static_cast<ssize_t>(page.size()));
  ASSERT_EQ(::fdatasync(fd_), 0);
  for (const Case& c : {Case{4 * kK, 60 * kK, true},    // what is left of the stretch set aside
                        Case{8 * kK, 1, true},          // inside it
                        Case{0, 8 * kK, false},         // written blocks in it
                        Case{2 * kK, 8 * kK, true},     // from within the last block written on
                        Case{4 * kK, 64 * kK, false},   // reaching past the stretch
                        Case{64 * kK, 4 * kK, false},   // wholly past it
                        Case{4 * kK, 0, true}})         // nothing asked
    EXPECT_EQ(blocksHeld(fd_, c.from, c.bytes), c.held) << c.from << "+" << c.bytes;
  // a hole between two stretches set aside
  setAside(128 * kK, 64 * kK);
  EXPECT_TRUE(blocksHeld(fd_, 128 * kK, 64 * kK));
  EXPECT_FALSE(blocksHeld(fd_, 32 * kK, 128 * kK));
}

TEST_F(HeldBlocksTest, AReservationSetsAsideWhatIsNotHeldAndReportsWhatIs) {
  const std::string page(4 * kK, 'x');
  ASSERT_EQ(::pwrite(fd_, page.data(), page.size(), 0), static_cast<ssize_t>(page.size()));
  const uint64_t before = allocated();
  bool held = false;
  ASSERT_EQ(localDisk().reserveSpace(fd_, 4 * kK, 64 * kK, &held), 0);
  EXPECT_TRUE(held);
  EXPECT_GE(allocated(), before + 64 * kK);  // set aside: it was not held
  EXPECT_TRUE(blocksHeld(fd_, 4 * kK, 64 * kK));
  // asked again (another open of the file): held already, nothing more set aside
  const uint64_t now = allocated();
  held = false;
  ASSERT_EQ(localDisk().reserveSpace(fd_, 4 * kK, 32 * kK, &held), 0);
  EXPECT_TRUE(held);
  EXPECT_EQ(allocated(), now);
  // past what is held: set aside again
  ASSERT_EQ(localDisk().reserveSpace(fd_, 4 * kK, 128 * kK, &held), 0);
  EXPECT_TRUE(held);
  EXPECT_GE(allocated(), before + 128 * kK);
}

}  // namespace
}  // namespace rt::fs
