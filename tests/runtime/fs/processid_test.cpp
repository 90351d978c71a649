// The process id kept from its first look: the system's, and a child's own after a fork.
#include "runtime/fs/processid.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(ProcessId, IsTheSystemsInTheProcessAndInAForkedChild) {
  EXPECT_EQ(rt::fs::processId(), ::getpid());
  EXPECT_EQ(rt::fs::processId(), ::getpid());  // kept
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(rt::fs::processId() == ::getpid() ? 0 : 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(rt::fs::processId(), ::getpid());
}

}  // namespace
