// The boot identity: the machine's, stable within a boot, and the tests' override.
#include "runtime/fs/bootid.h"

#include <gtest/gtest.h>

TEST(BootIdentity, IsStableWithinOneBootAndOverridable) {
  const std::string id = rt::fs::bootIdentity();
  EXPECT_EQ(rt::fs::bootIdentity(), id);
  EXPECT_EQ(id.find_first_of(" \t\n"), std::string::npos);
  rt::fs::bootIdentityOverride() = "another-boot";
  EXPECT_EQ(rt::fs::bootIdentity(), "another-boot");
  rt::fs::bootIdentityOverride().reset();
  EXPECT_EQ(rt::fs::bootIdentity(), id);
}
