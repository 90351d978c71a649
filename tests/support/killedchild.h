// A step run in a forked child, killed at a chosen write of the store: what the kill tests of the
// writers share.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include "store/journal.h"

namespace qbtest {

// The exit code of a child killed at its chosen write.
inline constexpr int kKilledExit = 86;

// Runs `child` in a forked process that exits with what it returned: that exit code, or -1 (the
// failure recorded) when the fork failed or the child did not exit.
inline int exitOfChild(const std::function<int()>& child) {
  const pid_t pid = fork();
  EXPECT_GE(pid, 0);
  if (pid < 0) return -1;
  if (pid == 0) _exit(child());
  int status = 0;
  const bool waited = waitpid(pid, &status, 0) == pid;
  EXPECT_TRUE(waited);
  if (!waited) return -1;
  EXPECT_TRUE(WIFEXITED(status));
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// From here on the process ends with kKilledExit at the `n`-th write of the store.
inline void killAtWrite(int n) {
  store::storeWriteHook() = [n, writes = 0]() mutable {
    if (++writes == n) _exit(kKilledExit);
  };
}

}  // namespace qbtest
