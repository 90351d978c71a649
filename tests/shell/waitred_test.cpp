// The record-lock retry between two sales windows on one data directory.
#include "shell/waitred.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/support/harness.h"
#include "tests/support/until.h"

namespace {

using rt::OpenMode;
using rt::WorkArea;
using rt::testing::Harness;
using shell::Session;

WorkArea& openUsers(Harness& h, OpenMode mode = OpenMode::Shared) {
  rt::WorkAreas& areas = h.terminal().areas();
  areas.select(1);
  EXPECT_TRUE(areas.use("USUARIOS", mode));
  areas.current().goTop();
  return areas.current();
}

TEST(Waitred, WaitsWhileAnotherTerminalHoldsTheRecordAndTakesItOnRelease) {
  Harness a;
  auto b = Harness::sharing(a);
  Session sa{a.terminal(), {}};
  WorkArea& other = openUsers(*b);
  ASSERT_TRUE(other.lock());
  WorkArea& mine = openUsers(a);
  ASSERT_FALSE(mine.lock());

  std::atomic<bool> done{false};
  std::thread waiting([&] {
    shell::lockRecordWaiting(sa);
    done = true;
  });
  // Its request queued in the kernel behind the other terminal's lock: it waits, no limit, no message.
  EXPECT_TRUE(qbtest::waitUntil([&] { return qbtest::lockQueuedOn(a.path("USUARIOS.DBF")); }));
  EXPECT_FALSE(done.load());
  other.unlock();
  waiting.join();
  EXPECT_TRUE(done.load());
  EXPECT_TRUE(mine.isLocked(mine.recno()));
  EXPECT_FALSE(other.lock());  // the lock is now this terminal's
  mine.unlock();
  EXPECT_TRUE(other.lock());
}

TEST(Waitred, GrantedAtOnceWhenNobodyHoldsTheRecord) {
  Harness a;
  auto b = Harness::sharing(a);
  Session sa{a.terminal(), {}};
  WorkArea& other = openUsers(*b);
  ASSERT_TRUE(other.lock());  // record 1 at the other terminal
  WorkArea& mine = openUsers(a);
  mine.skip(1);
  ASSERT_EQ(mine.recno(), 2u);
  shell::lockRecordWaiting(sa);
  EXPECT_TRUE(mine.isLocked(2));
}

// Under exclusive use the record is the terminal's already: lockRecordWaiting returns at once, on the same
// record, with no key read and nothing shown.
TEST(Waitred, GrantedAtOnceUnderExclusiveUse) {
  Harness a;
  Session sa{a.terminal(), {}};
  WorkArea& mine = openUsers(a, OpenMode::Exclusive);
  mine.skip(1);
  a.press('x');
  const std::string screen = a.dump();
  shell::lockRecordWaiting(sa);
  EXPECT_EQ(mine.recno(), 2u);
  EXPECT_TRUE(mine.isLocked(2));
  EXPECT_EQ(a.keys().scriptLeft(), 1u);
  EXPECT_EQ(a.dump(), screen);
}

}  // namespace
