// Two terminals listing at once, as two real processes on one data directory: every temporary
// name (viewer text, page table, grouped table) one takes is never given to the other.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <sstream>

#include "listfixture.h"
#include "lists/listfiles.h"
#include "lists/register.h"

namespace liststest {
namespace {

constexpr int kRuns = 15;

// In a child process: takes the names of kRuns list runs (kept, never erased) and writes them to
// `fd`, one a line.
[[noreturn]] void takeNames(shell::Session& s, int fd) {
  std::string out;
  for (int k = 0; k < kRuns; ++k) {
    auto* files = new lists::ListFiles(s);  // never destroyed: its files stay taken
    if (!files->takeText() || !files->makePageTable() || !files->takeGrouped()) ::_exit(2);
    out += files->text() + "\n" + files->page() + "\n" + files->grouped() + "\n";
  }
  if (::write(fd, out.data(), out.size()) != static_cast<ssize_t>(out.size())) ::_exit(3);
  ::_exit(0);
}

TEST(TwoTerminals, TemporaryNamesAreNeverShared) {
  Lists d;
  int pipes[2][2];
  pid_t pids[2];
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(::pipe(pipes[k]), 0);
    pids[k] = ::fork();
    ASSERT_GE(pids[k], 0);
    if (pids[k] == 0) {
      ::close(pipes[k][0]);
      takeNames(d.s, pipes[k][1]);
    }
    ::close(pipes[k][1]);
  }
  std::multiset<std::string> names;
  for (int k = 0; k < 2; ++k) {
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(pipes[k][0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    ::close(pipes[k][0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pids[k], &status, 0), pids[k]);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::istringstream lines(text);
    for (std::string name; std::getline(lines, name);) names.insert(name);
  }
  ASSERT_EQ(names.size(), 2u * kRuns * 3);
  for (const std::string& n : names) EXPECT_EQ(names.count(n), 1u) << n;
}

TEST(Register, TheListScreensAreReachedByTheirOptionCodes) {
  shell::Registry reg;
  lists::registerLists(reg);
  for (int code : {31, 38, 39}) EXPECT_EQ(reg.screens.count(code), 1u) << code;
  EXPECT_EQ(reg.screens.size(), 3u);
}

}  // namespace
}  // namespace liststest
