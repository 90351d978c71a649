// The boot identity: the machine's, stable within a boot, and the one a test disk tells instead.
#include "tests/support/testdisk.h"

#include <gtest/gtest.h>

TEST(BootIdentity, IsStableWithinOneBootAndATestDiskTellsItsOwn) {
  const std::string id = rt::fs::localDisk().bootIdentity();
  EXPECT_EQ(rt::fs::localDisk().bootIdentity(), id);
  EXPECT_EQ(id.find_first_of(" \t\n"), std::string::npos);
  qbtest::TestDisk disk;
  EXPECT_EQ(disk.bootIdentity(), id);
  disk.boot = "another-boot";
  EXPECT_EQ(disk.bootIdentity(), "another-boot");
  EXPECT_EQ(rt::fs::localDisk().bootIdentity(), id);
  disk.boot.reset();
  EXPECT_EQ(disk.bootIdentity(), id);
}
