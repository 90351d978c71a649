// Bytes sent to the disk without a sync of their file: on the machine's disk they are durable once
// any file is synced after them, not before; on a network share they are not sent, and only a sync
// of their own file makes them durable.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <string>

#include <gtest/gtest.h>

#include "tests/support/crashimage.h"
#include "tests/support/tempdir.h"
#include "tests/support/testdisk.h"

namespace {

struct SendCase {
  const char* name;
  bool networkShare;
  bool sent;                // what sendToDisk() answers
  bool durableAfterOther;   // the sent bytes on disk once the other file is synced
};

class SendToDisk : public ::testing::TestWithParam<SendCase> {};

TEST_P(SendToDisk, SentBytesAreDurableAtTheNextSyncOfAnyFileOnTheMachinesDisk) {
  const SendCase& c = GetParam();
  qbtest::TempDir dir;
  qbtest::TestDisk& disk = qbtest::disk();
  const int a = disk.createFile(dir.file("A.NTX"), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC);
  const int b = disk.createFile(dir.file("B.PRE"), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  ASSERT_EQ(disk.writeAt(a, 0, "old!", 4), 0);
  ASSERT_TRUE(disk.dataSync(a));
  ASSERT_TRUE(disk.syncDirectoryOf(dir.file("A.NTX")));
  const crashimage::Files before = crashimage::snapshot(dir.path());
  crashimage::Recorder rec(dir.path());
  disk.networkShare = c.networkShare;
  ASSERT_EQ(disk.writeAt(a, 0, "new!", 4), 0);
  EXPECT_EQ(disk.sendToDisk(a, b), c.sent);
  ASSERT_EQ(disk.writeAt(a, 4, "late", 4), 0);  // after the sending: not sent
  const size_t beforeOther = rec.ops.size();
  ASSERT_EQ(disk.writeAt(b, 0, "journal", 7), 0);
  ASSERT_TRUE(disk.dataSync(b));
  disk.networkShare = false;
  const std::vector<crashimage::Op> ops = rec.ops;
  ::close(a);
  ::close(b);
  const crashimage::Files cutBefore =
      crashimage::materialize(crashimage::replay(before, ops, beforeOther), {crashimage::Policy::Nothing});
  EXPECT_EQ(cutBefore.at("A.NTX"), "old!");
  const crashimage::Files cutAfter =
      crashimage::materialize(crashimage::replay(before, ops, ops.size()), {crashimage::Policy::Nothing});
  EXPECT_EQ(cutAfter.at("A.NTX"), c.durableAfterOther ? "new!" : "old!");
}

INSTANTIATE_TEST_SUITE_P(Disks, SendToDisk,
                         ::testing::Values(SendCase{"machine_disk", false, true, true},
                                           SendCase{"network_share", true, false, false}),
                         [](const ::testing::TestParamInfo<SendCase>& i) { return std::string(i.param.name); });

// The other file's sync empties the cache of its own disk only: a file of another file system (the
// machine's memory-backed one beside the test's directory) is not sent for it.
TEST(SendToDisk, NotForTheSyncOfAFileOnAnotherFileSystem) {
  qbtest::TempDir dir;
  char shared[] = "/dev/shm/qbsend-XXXXXX";
  const int other = ::mkstemp(shared);
  if (other < 0) GTEST_SKIP() << "no memory-backed file system here";
  ::unlink(shared);
  qbtest::TestDisk& disk = qbtest::disk();
  const int a = disk.createFile(dir.file("A.NTX"), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC);
  const int b = disk.createFile(dir.file("B.PRE"), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  struct stat sa;
  struct stat so;
  ASSERT_EQ(::fstat(a, &sa), 0);
  ASSERT_EQ(::fstat(other, &so), 0);
  if (sa.st_dev == so.st_dev) {
    ::close(a);
    ::close(b);
    ::close(other);
    GTEST_SKIP() << "the test's directory is on the memory-backed file system";
  }
  ASSERT_EQ(disk.writeAt(a, 0, "new!", 4), 0);
  EXPECT_FALSE(disk.sendToDisk(a, other));
  EXPECT_TRUE(disk.sendToDisk(a, b));
  ::close(a);
  ::close(b);
  ::close(other);
}

}  // namespace
