// A run of appends holding the table's append lock: taken at the first append, kept between the
// appends of the run, given up at its end or at a flush; another terminal's append waits meanwhile.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "runtime/dbf/table.h"
#include "runtime/fs/filelock.h"
#include "tests/runtime/dbf/scratch.h"

namespace rt::dbf {
namespace {

const Layout kLayout = {{"NUMERO", 'C', 6, 0}};

// Whether another open of the file (another terminal) could take the append lock now.
bool appendLockFree(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  const bool free = fs::tryLock(fd, fs::kHeaderLock, 1, fs::LockKind::Write);
  if (free) fs::unlock(fd, fs::kHeaderLock, 1);
  ::close(fd);
  return free;
}

TEST(HeldAppends, TheAppendLockIsKeptFromTheFirstAppendToTheEndOfTheRun) {
  testing::Scratch dir;
  const std::string path = dir.file("H.DBF");
  createTable(path, kLayout, Date::fromYmd(2026, 1, 2));
  auto t = Table::open(path, Access::Shared);
  ASSERT_TRUE(t);
  const std::string rec = " 123456";
  t->holdAppends();
  EXPECT_TRUE(appendLockFree(path));  // nothing appended yet: nothing held
  ASSERT_EQ(t->append(rec.data()), 1u);
  EXPECT_FALSE(appendLockFree(path));
  ASSERT_EQ(t->appendRun((rec + rec).data(), 2), 2u);
  EXPECT_FALSE(appendLockFree(path));
  t->releaseAppends();
  EXPECT_TRUE(appendLockFree(path));
  EXPECT_EQ(t->count(), 3u);
  ASSERT_EQ(t->append(rec.data()), 4u);  // no run: given up at once, as always
  EXPECT_TRUE(appendLockFree(path));
}

TEST(HeldAppends, AFlushEndsTheRunAndAnExclusiveOpenHoldsNothing) {
  testing::Scratch dir;
  const std::string path = dir.file("H.DBF");
  createTable(path, kLayout, Date::fromYmd(2026, 1, 2));
  const std::string rec = " 123456";
  {
    auto t = Table::open(path, Access::Shared);
    t->holdAppends();
    ASSERT_EQ(t->append(rec.data()), 1u);
    t->flush(false);
    EXPECT_TRUE(appendLockFree(path));
    ASSERT_EQ(t->append(rec.data()), 2u);  // the run ended with the flush
    EXPECT_TRUE(appendLockFree(path));
  }
  auto x = Table::open(path, Access::Exclusive);
  x->holdAppends();
  ASSERT_EQ(x->append(rec.data()), 3u);
  x->releaseAppends();
  x->flush(true);
  EXPECT_EQ(x->count(), 3u);
}

}  // namespace
}  // namespace rt::dbf
