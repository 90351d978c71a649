// Which filesystems are known to show every writer's bytes to every reader as they are written.
#include "runtime/fs/localfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "runtime/fs/filesystem.h"
#include "tests/runtime/fs/tempdir.h"

namespace rt::fs {
namespace {

TEST(LocalFile, OnlyTheKnownLocalFilesystemsAreCoherent) {
  struct Case {
    unsigned long type;
    bool coherent;
  };
  for (const Case& c : {Case{0xEF53UL, true},         // ext4
                        Case{0x58465342UL, true},     // XFS
                        Case{0x9123683EUL, true},     // Btrfs
                        Case{0x01021994UL, true},     // tmpfs
                        Case{0x6969UL, false},        // NFS
                        Case{0xFF534D42UL, false},    // CIFS
                        Case{0xFE534D42UL, false},    // SMB2
                        Case{0x65735546UL, false},    // FUSE
                        Case{0x794C7630UL, false},    // overlay
                        Case{0x12345678UL, false}}) {  // a kind nobody knows
    SCOPED_TRACE(c.type);
    EXPECT_EQ(coherentFilesystemType(c.type), c.coherent);
  }
}

TEST(LocalFile, AFileIsAskedByItsFilesystem) {
  testing::TempDir data;
  data.put("T.DBF", "x");
  const int fd = ::open(data.file("T.DBF").c_str(), O_RDONLY);
  EXPECT_TRUE(onLocalFilesystem(fd));  // the tests' own directory is on a local disk
  EXPECT_TRUE(localDisk().coherentFile(fd));  // the question the tables and indexes ask
  ::close(fd);
  const int proc = ::open("/proc/self/status", O_RDONLY);
  EXPECT_FALSE(onLocalFilesystem(proc));
  EXPECT_FALSE(localDisk().coherentFile(proc));
  ::close(proc);
  EXPECT_FALSE(onLocalFilesystem(-1));
}

}  // namespace
}  // namespace rt::fs
