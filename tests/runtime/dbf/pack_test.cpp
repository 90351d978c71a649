// An interrupted pack leaves the old table whole: the packing process runs out of file space
// (a file-size limit) and either sees the error or is killed on the spot, like a crash.
#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include "runtime/dbf/table.h"
#include "runtime/value/error.h"
#include "tests/runtime/dbf/scratch.h"
#include "tests/support/child.h"

namespace rt::dbf {
namespace {

TEST(Pack, InterruptedPackLeavesTheOldTableWhole) {
  struct Case {
    const char* what;
    bool killed;  // the process dies mid-pack instead of seeing a write error
  } cases[] = {{"write error", false}, {"killed while writing", true}};
  for (const Case& c : cases) {
    testing::Scratch dir;
    createTable(dir.file("T.DBF"), {{"NUMERO", 'C', 9, 0}}, Date());
    {
      auto t = Table::open(dir.file("T.DBF"), Access::Exclusive);
      for (int i = 0; i < 2000; ++i) {
        std::string rec = (i % 2 ? "*" : " ") + std::to_string(100000000 + i);
        t->append(rec.data());
      }
    }
    const std::string before = dir.read("T.DBF");
    ASSERT_EQ(before.size(), 65u + 20000 + 1);
    const qbtest::Ending end = qbtest::Child([&] {
      struct rlimit limit = {4096, 4096}, noCore = {0, 0};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      ::setrlimit(RLIMIT_CORE, &noCore);
      if (!c.killed) ::signal(SIGXFSZ, SIG_IGN);
      try {
        auto t = Table::open(dir.file("T.DBF"), Access::Exclusive);
        t->pack();
      } catch (const Error&) {
        return 3;
      }
      return 0;
    }).wait();
    if (c.killed) {
      EXPECT_TRUE(end.killed()) << c.what;
    } else {
      ASSERT_TRUE(end.exited) << c.what;
      EXPECT_EQ(end.code, 3) << c.what;
      EXPECT_EQ(dir.listing(), "T.DBF ") << c.what;  // the partial file is gone
    }
    EXPECT_EQ(dir.read("T.DBF"), before) << c.what;
    auto t = Table::open(dir.file("T.DBF"), Access::Exclusive);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->count(), 2000u);
    t->pack();  // and a later pack completes
    EXPECT_EQ(t->count(), 1000u);
  }
}

}  // namespace
}  // namespace rt::dbf
