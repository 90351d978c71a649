// Two terminals listing at once, as two real processes on one data directory: every temporary
// name (viewer text, page table, grouped table) one takes is never given to the other.
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <sstream>

#include "listfixture.h"
#include "lists/listfiles.h"
#include "lists/register.h"
#include "tests/support/child.h"

namespace liststest {
namespace {

constexpr int kRuns = 15;

// In a child process: takes the names of kRuns list runs (kept, never erased) and writes them to
// `fd`, one a line.
int takeNames(shell::Session& s, int fd) {
  std::string out;
  for (int k = 0; k < kRuns; ++k) {
    auto* files = new lists::ListFiles(s);  // never destroyed: its files stay taken
    if (!files->takeText() || !files->makePageTable() || !files->takeGrouped()) return 2;
    out += files->text() + "\n" + files->page() + "\n" + files->grouped() + "\n";
  }
  if (::write(fd, out.data(), out.size()) != static_cast<ssize_t>(out.size())) return 3;
  return 0;
}

TEST(TwoTerminals, TemporaryNamesAreNeverShared) {
  Lists d;
  std::vector<qbtest::Child> terminals;
  for (int k = 0; k < 2; ++k)
    terminals.emplace_back([&](const qbtest::Child::Link& line) { return takeNames(d.s, line.fd()); });
  std::multiset<std::string> names;
  for (qbtest::Child& terminal : terminals) {
    const std::string text = terminal.output();
    const qbtest::Ending e = terminal.wait();
    ASSERT_TRUE(e.exitedWith(0)) << e.code << " " << e.signal;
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
