// Lock waits between two processes: asleep in the kernel from the start, woken by the release,
// ended at their bound, the terminal's notice told only past a second.
#include "runtime/fs/lockwaiter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <signal.h>

#include <atomic>
#include <thread>

#include "runtime/fs/filelock.h"
#include "tests/runtime/fs/tempdir.h"
#include "tests/support/heldchild.h"
#include "tests/support/until.h"

namespace rt::fs {
namespace {

using testing::TempDir;

constexpr off_t kPlace = kRecordLockBase + 5;

// Another terminal holding the write lock of kPlace until it goes.
class Holder {
 public:
  explicit Holder(const std::string& path)
      : child_([&](const qbtest::HeldChild::Answer& answer) {
          const int fd = ::open(path.c_str(), O_RDWR);
          answer(fd >= 0 && tryLock(fd, kPlace, 1, LockKind::Write) ? 'y' : 'n');
        }) {}
  bool holds() const { return child_.answer() == 'y'; }

 private:
  qbtest::HeldChild child_;
};

// What the terminal's notice was told, in order ('+' waiting, '-' done).
class NoticeLog {
 public:
  NoticeLog() {
    setLockWaitNotice([this](bool waiting) {
      told_ += waiting ? '+' : '-';
      anyTold_ = true;
    });
  }
  ~NoticeLog() { setLockWaitNotice({}); }
  std::string told() const { return told_; }
  bool anyTold() const { return anyTold_; }

 private:
  std::string told_;
  std::atomic<bool> anyTold_{false};
};

// A run of it tells something only when this test got to look at the kernel's queue before the
// notice was due (a second): on a machine so busy that it did not, the run is made again.
TEST(LockWaiter, SleepsInTheKernelFromTheStartAndWakesWhenTheOtherProcessLetsGo) {
  TempDir data;
  data.put("T.DBF", "x");
  const std::string path = data.file("T.DBF");
  bool seenInTime = false;
  for (int run = 0; run < 5 && !seenInTime; ++run) {
    SCOPED_TRACE(run);
    const int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    NoticeLog notice;
    std::atomic<bool> granted{false};
    std::thread waiter;
    {
      Holder other(path);
      ASSERT_TRUE(other.holds());
      waiter = std::thread([&] { granted = waitLock(fd, kPlace, 1, LockKind::Write); });
      // queued behind the other terminal's lock, and not only once the notice was due
      ASSERT_TRUE(qbtest::waitUntil([&] { return qbtest::lockQueuedOn(path) || notice.anyTold(); }));
      seenInTime = !notice.anyTold();
      EXPECT_TRUE(qbtest::waitUntil([&] { return qbtest::lockQueuedOn(path); }));
      EXPECT_FALSE(granted);
    }  // the other terminal ends: its lock goes
    waiter.join();
    EXPECT_TRUE(granted);
    const int look = ::open(path.c_str(), O_RDONLY);
    EXPECT_TRUE(heldElsewhere(look, kPlace, 1));
    ::close(look);
    ::close(fd);
  }
  EXPECT_TRUE(seenInTime) << "the notice came before the wait was seen queued, in every run";
}

TEST(LockWaiter, ABoundedWaitEndsAtItsBoundTheNoticeToldOnlyPastASecond) {
  TempDir data;
  data.put("T.DBF", "x");
  const std::string path = data.file("T.DBF");
  const int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  Holder other(path);
  ASSERT_TRUE(other.holds());
  struct Case {
    std::chrono::milliseconds bound;
    const char* told;
  };
  for (const Case& c : {Case{std::chrono::milliseconds(20), ""}, Case{std::chrono::milliseconds(1300), "+-"}}) {
    SCOPED_TRACE(c.bound.count());
    NoticeLog notice;
    {
      LockWaiter waiter;
      EXPECT_EQ(waiter.wait(fd, kPlace, 1, LockKind::Write, waiter.started() + c.bound), Waited::TimedOut);
    }
    EXPECT_EQ(notice.told(), c.told);
  }
  EXPECT_FALSE(tryLock(fd, kPlace, 1, LockKind::Write));  // still the other terminal's
  EXPECT_TRUE(tryLock(fd, kPlace + 1, 1, LockKind::Write));
  ::close(fd);
}

TEST(LockWaiter, AnErrorIsNoWait) {
  LockWaiter waiter;
  EXPECT_EQ(waiter.wait(-1, kPlace, 1, LockKind::Write), Waited::Failed);
  EXPECT_FALSE(waitLock(-1, kPlace, 1, LockKind::Read));
}

// A wait that was told the notice leaves the thread as it found it: its wake-up signal blocked again
// when it was blocked before, and none of them left pending to cut short a later call.
TEST(LockWaiter, LeavesTheThreadsSignalsAsItFoundThem) {
  TempDir data;
  data.put("T.DBF", "x");
  const std::string path = data.file("T.DBF");
  const int fd = ::open(path.c_str(), O_RDWR);
  Holder other(path);
  ASSERT_TRUE(other.holds());
  sigset_t all, before, after, pending;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  {
    LockWaiter waiter;
    EXPECT_EQ(waiter.wait(fd, kPlace, 1, LockKind::Write, waiter.started() + std::chrono::milliseconds(1100)),
              Waited::TimedOut);
  }
  ASSERT_EQ(sigpending(&pending), 0);
  pthread_sigmask(SIG_SETMASK, &before, &after);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) {
    EXPECT_EQ(sigismember(&after, s), 1) << s;
    EXPECT_EQ(sigismember(&pending, s), 0) << s;
  }
  ::close(fd);
}

}  // namespace
}  // namespace rt::fs
