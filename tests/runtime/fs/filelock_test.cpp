// Open locks between terminals: a second process, and two opens inside one process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "runtime/fs/filelock.h"
#include "runtime/fs/fs.h"
#include "tests/runtime/fs/tempdir.h"
#include "tests/support/child.h"

namespace rt::fs {
namespace {

using testing::TempDir;

// Another terminal: a child process that opens `path`, holds its open lock of the given kind
// until told to let go, then exits.
class OtherTerminal {
 public:
  OtherTerminal(const std::string& path, LockKind kind)
      : child_([&](const qbtest::Child::Link& line) {
          int fd = ::open(path.c_str(), O_RDWR);
          line.tell(fd >= 0 && tryLock(fd, kOpenLock, 1, kind) ? 'y' : 'n');
          line.heard();
          return 0;
        }) {
    const char ok = child_.heard();
    EXPECT_NE(ok, '\0');
    granted_ = ok == 'y';
  }
  ~OtherTerminal() { leave(); }
  bool granted() const { return granted_; }
  void leave() {
    child_.tell('x');
    child_.wait();
  }

 private:
  qbtest::Child child_;
  bool granted_ = false;
};

TEST(FileLock, SecondProcessHoldingOpenRefusesEraseAndRename) {
  TempDir data;
  data.put("VENTAS.DBF", "data");
  Names names(data.path());
  OtherTerminal other(data.file("VENTAS.DBF"), LockKind::Read);
  ASSERT_TRUE(other.granted());
  EXPECT_TRUE(inUse(data.file("VENTAS.DBF")));
  EXPECT_FALSE(erase(names, "VENTAS.DBF"));
  EXPECT_FALSE(rename(names, "VENTAS.DBF", "OTRA.DBF"));
  data.put("PORAL.DBF", "new");
  EXPECT_FALSE(copy(names, "PORAL.DBF", "VENTAS.DBF"));  // replacing is erasing
  EXPECT_FALSE(touch(names, "VENTAS.DBF"));
  EXPECT_EQ(data.read("VENTAS.DBF"), "data");

  // An exclusive open here is refused too.
  int fd = ::open(data.file("VENTAS.DBF").c_str(), O_RDWR);
  EXPECT_FALSE(tryLock(fd, kOpenLock, 1, LockKind::Write));
  EXPECT_TRUE(tryLock(fd, kOpenLock, 1, LockKind::Read));  // shared opens coexist
  ::close(fd);

  other.leave();
  EXPECT_FALSE(inUse(data.file("VENTAS.DBF")));
  EXPECT_TRUE(rename(names, "VENTAS.DBF", "OTRA.DBF"));
  EXPECT_TRUE(erase(names, "OTRA.DBF"));
  EXPECT_FALSE(data.has("OTRA.DBF"));
}

TEST(FileLock, ExclusiveInOtherProcessRefusesSharedHere) {
  TempDir data;
  data.put("T.DBF");
  OtherTerminal other(data.file("T.DBF"), LockKind::Write);
  ASSERT_TRUE(other.granted());
  int fd = ::open(data.file("T.DBF").c_str(), O_RDWR);
  EXPECT_FALSE(tryLock(fd, kOpenLock, 1, LockKind::Read));
  other.leave();
  EXPECT_TRUE(tryLock(fd, kOpenLock, 1, LockKind::Read));
  ::close(fd);
}

TEST(FileLock, TwoOpensInOneProcessSeeEachOther) {
  TempDir data;
  data.put("T.DBF");
  Names names(data.path());
  int first = ::open(data.file("T.DBF").c_str(), O_RDWR);
  int second = ::open(data.file("T.DBF").c_str(), O_RDWR);
  ASSERT_TRUE(tryLock(first, kOpenLock, 1, LockKind::Read));
  EXPECT_TRUE(inUse(data.file("T.DBF")));
  EXPECT_FALSE(erase(names, "T.DBF"));
  EXPECT_FALSE(tryLock(second, kOpenLock, 1, LockKind::Write));
  ::close(second);  // closing another open keeps the first one's lock
  EXPECT_TRUE(inUse(data.file("T.DBF")));
  unlock(first, kOpenLock, 1);
  EXPECT_FALSE(inUse(data.file("T.DBF")));
  ::close(first);
  EXPECT_TRUE(erase(names, "T.DBF"));
}

TEST(FileLock, RecordLocksAndWait) {
  TempDir data;
  data.put("T.DBF");
  int a = ::open(data.file("T.DBF").c_str(), O_RDWR);
  int b = ::open(data.file("T.DBF").c_str(), O_RDWR);
  EXPECT_TRUE(tryLock(a, kRecordLockBase + 5, 1, LockKind::Write));
  EXPECT_FALSE(tryLock(b, kRecordLockBase + 5, 1, LockKind::Write));
  EXPECT_TRUE(tryLock(b, kRecordLockBase + 6, 1, LockKind::Write));  // another record
  EXPECT_FALSE(inUse(data.file("T.DBF")));  // record locks are not the open lock
  unlock(a, kRecordLockBase + 5, 1);
  EXPECT_TRUE(waitLock(b, kRecordLockBase + 5, 1, LockKind::Write));
  EXPECT_FALSE(waitLock(-1, kHeaderLock, 1, LockKind::Write));  // an error, not a wait
  ::close(a);
  ::close(b);
}

TEST(FileLock, MissingFileIsNotInUse) {
  TempDir data;
  EXPECT_FALSE(inUse(data.file("NADA.DBF")));
}

// A claim is held by one holder at a time, in this process (two claims) or another (a process
// holding the file's lock); it ends with its holder; a link under the claim's name is never
// followed, and the file it points to is left alone.
TEST(FileLock, AClaimHasOneHolderAtATimeAndNeverFollowsALink) {
  TempDir dir;
  const std::string path = dir.file("CAJA_A.LCK");
  bool taken = true;
  std::unique_ptr<FileClaim> first = FileClaim::take(path, taken);
  ASSERT_TRUE(first);
  EXPECT_FALSE(FileClaim::take(path, taken));
  EXPECT_TRUE(taken);
  first.reset();
  EXPECT_TRUE(FileClaim::take(path, taken));
  {
    OtherTerminal other(path, LockKind::Write);
    EXPECT_FALSE(FileClaim::take(path, taken));
    EXPECT_TRUE(taken);
  }
  EXPECT_TRUE(FileClaim::take(path, taken));

  dir.put("SERIALES.DBF", "the day's tickets");
  ASSERT_EQ(::symlink(dir.file("SERIALES.DBF").c_str(), dir.file("CAJA_B.LCK").c_str()), 0);
  EXPECT_FALSE(FileClaim::take(dir.file("CAJA_B.LCK"), taken));
  EXPECT_FALSE(taken);
  EXPECT_FALSE(inUse(dir.file("SERIALES.DBF")));
  EXPECT_EQ(dir.read("SERIALES.DBF"), "the day's tickets");
}

}  // namespace
}  // namespace rt::fs
