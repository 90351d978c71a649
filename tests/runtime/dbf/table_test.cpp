// Records of one table file: append, read, write, flush, the shared count, pack and zap.
#include "runtime/dbf/table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/value/error.h"
#include "tests/runtime/dbf/scratch.h"

namespace rt::dbf {
namespace {

// Record length 10: the one-byte deletion flag, then 3 bytes of NUMERO and 6 of MONTO. rec joins
// its arguments in that order, so they must have exactly those widths.
const Layout kLayout = {{"NUMERO", 'C', 3, 0}, {"MONTO", 'N', 6, 2}};  // record length 10

// The flag is ' ' for a live record and '*' for a deleted one, which is what pack below counts on.
std::string rec(char flag, const std::string& numero, const std::string& monto) {
  return std::string(1, flag) + numero + monto;
}

// The buffer is sized from the open table's own record length, so the helper follows whatever
// layout the table has.
std::string readRec(Table& t, uint32_t r) {
  std::string out(t.recordLength(), '\0');
  t.read(r, out.data());
  return out;
}

// Each test runs once per access mode, and SetUp creates a fresh empty table in the test's own
// scratch directory before each run.
class TableTest : public ::testing::TestWithParam<Access> {
 protected:
  void SetUp() override { createTable(dir.file("T.DBF"), kLayout, Date::fromYmd(2026, 1, 2)); }
  testing::Scratch dir;
};

TEST_P(TableTest, AppendsReadBackAndLandInTheFile) {
  auto t = Table::open(dir.file("T.DBF"), GetParam());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->append(rec(' ', "001", "  1.50").data()), 1u);
  EXPECT_EQ(t->append(rec('*', "002", "  2.00").data()), 2u);
  EXPECT_EQ(t->count(), 2u);
  EXPECT_EQ(readRec(*t, 2), rec('*', "002", "  2.00"));
  t->write(1, rec(' ', "009", "  9.99").data());
  EXPECT_EQ(readRec(*t, 1), rec(' ', "009", "  9.99"));
  t->flush(true);
  std::string b = dir.read("T.DBF");
  // Header length: 32 bytes of table header, 32 per field for the two fields, and one terminator
  // byte. After it come 2 records of 10 bytes and the 0x1A end mark.
  size_t hl = 32 + 64 + 1;
  EXPECT_EQ(b.size(), hl + 20 + 1);
  // Byte 4 is the low byte of the little-endian record count.
  EXPECT_EQ(b[4], 2);
  EXPECT_EQ(b.substr(hl), rec(' ', "009", "  9.99") + rec('*', "002", "  2.00") + "\x1A");
}

TEST_P(TableTest, ARunOfRecordsReadsAsTheRecordsOneByOne) {
  auto t = Table::open(dir.file("T.DBF"), GetParam());
  ASSERT_TRUE(t);
  // Every third record (3 and 6) gets the deleted flag, so the run mixes live and deleted records.
  for (int i = 1; i <= 7; ++i) t->append(rec(i % 3 ? ' ' : '*', "00" + std::to_string(i), "  1.00").data());
  std::string run(t->recordLength() * 5, '\0');
  t->readRun(2, 5, run.data());
  std::string one;
  for (uint32_t r = 2; r <= 6; ++r) one += readRec(*t, r);
  EXPECT_EQ(run, one);
  // Record numbers start at 1, so a run starting at 0 is an error.
  EXPECT_THROW(t->readRun(0, 1, run.data()), Error);
}

TEST_P(TableTest, ManyAppendsSurviveTheMemoryTailAndTheReadWindow) {
  auto t = Table::open(dir.file("T.DBF"), GetParam());
  // exclusive: more than the memory tail and the read window hold
  const uint32_t n = GetParam() == Access::Exclusive ? 450000 : 20000;
  for (uint32_t i = 1; i <= n; ++i) {
    std::string r = rec(' ', std::to_string(i % 900 + 100), "  0.00");
    ASSERT_EQ(t->append(r.data()), i);
    // Every 10000th append rewrites the record five back while it may still be held in memory. The
    // read loop expects the marked record where (i + 5) is a multiple of 10000.
    if (i % 10000 == 0) t->write(i - 5, rec('*', "XYZ", "  1.00").data());
  }
  // Flushing, closing and reopening checks what reached the file, not only what this open still
  // holds.
  t->flush(false);
  t.reset();
  t = Table::open(dir.file("T.DBF"), GetParam());
  ASSERT_EQ(t->count(), n);
  for (uint32_t i = 1; i <= n; ++i) {
    std::string expect = (i + 5) % 10000 == 0 ? rec('*', "XYZ", "  1.00") : rec(' ', std::to_string(i % 900 + 100), "  0.00");
    ASSERT_EQ(readRec(*t, i), expect) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Access, TableTest, ::testing::Values(Access::Shared, Access::Exclusive));

// Two shared opens in one process: the count and the reads of one follow appends and writes made
// through the other, with no flush in between.
TEST(TableShared, AnotherOpenSeesAppendsAndChangesAtOnce) {
  testing::Scratch dir;
  createTable(dir.file("T.DBF"), kLayout, Date());
  auto a = Table::open(dir.file("T.DBF"), Access::Shared);
  auto b = Table::open(dir.file("T.DBF"), Access::Shared);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->append(rec(' ', "001", "  1.00").data()), 1u);
  EXPECT_EQ(b->count(), 1u);
  EXPECT_EQ(b->append(rec(' ', "002", "  2.00").data()), 2u);
  EXPECT_EQ(a->count(), 2u);
  a->write(2, rec(' ', "222", "  2.22").data());
  EXPECT_EQ(readRec(*b, 2), rec(' ', "222", "  2.22"));
}

// A refused open returns null rather than throwing. Shared opens coexist, while an exclusive open
// excludes every other open of either kind.
TEST(TableShared, OpenLocksSeeEachOther) {
  testing::Scratch dir;
  createTable(dir.file("T.DBF"), kLayout, Date());
  {
    auto s = Table::open(dir.file("T.DBF"), Access::Shared);
    ASSERT_TRUE(s);
    EXPECT_TRUE(Table::open(dir.file("T.DBF"), Access::Shared));
    EXPECT_FALSE(Table::open(dir.file("T.DBF"), Access::Exclusive));
  }
  auto x = Table::open(dir.file("T.DBF"), Access::Exclusive);
  ASSERT_TRUE(x);
  EXPECT_FALSE(Table::open(dir.file("T.DBF"), Access::Shared));
  EXPECT_FALSE(Table::open(dir.file("T.DBF"), Access::Exclusive));
}

// An append leaves its new record locked to the appending open until unlockRecord. Locks are held
// per open, so a cannot take the lock that b holds.
TEST(TableShared, RecordLocksAndTheLockOfAnAppendedRecord) {
  testing::Scratch dir;
  createTable(dir.file("T.DBF"), kLayout, Date());
  auto a = Table::open(dir.file("T.DBF"), Access::Shared);
  auto b = Table::open(dir.file("T.DBF"), Access::Shared);
  uint32_t r = a->append(rec(' ', "001", "  1.00").data());
  EXPECT_FALSE(b->tryLockRecord(r));  // the appended record comes locked
  a->unlockRecord(r);
  EXPECT_TRUE(b->tryLockRecord(r));
  EXPECT_FALSE(a->tryLockRecord(r));
  EXPECT_TRUE(a->tryLockRecord(r + 1));
  // a terminal holding the lock of the next record number makes an append fail cleanly
  EXPECT_EQ(b->append(rec(' ', "002", "  2.00").data()), 0u);
  EXPECT_EQ(b->count(), 1u);
}

// Records 3 and 6 are deleted, leaving 5. The next append is number 6, and the file is then 97
// header bytes, 6 records of 10 and the end mark: 158 bytes.
TEST(TableMaintenance, PackKeepsLiveRecordsInOrderAndReplacesTheFile) {
  testing::Scratch dir;
  createTable(dir.file("T.DBF"), kLayout, Date());
  auto t = Table::open(dir.file("T.DBF"), Access::Exclusive);
  for (int i = 1; i <= 7; ++i) t->append(rec(i % 3 == 0 ? '*' : ' ', "00" + std::to_string(i), "  0.00").data());
  t->pack();
  ASSERT_EQ(t->count(), 5u);
  const char* kept[] = {"001", "002", "004", "005", "007"};
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(readRec(*t, i + 1), rec(' ', kept[i], "  0.00"));
  EXPECT_EQ(t->append(rec(' ', "008", "  0.00").data()), 6u);
  t.reset();
  // Only the table remains, so pack leaves no work file beside it.
  EXPECT_EQ(dir.listing(), "T.DBF ");
  std::string b = dir.read("T.DBF");
  EXPECT_EQ(b.size(), 97u + 60 + 1);
  EXPECT_EQ(b[4], 6);
  EXPECT_EQ(b.back(), '\x1A');
}

// pack replaces the file, yet the open keeps its exclusive hold on the new file.
TEST(TableMaintenance, PackedTableStaysExclusive) {
  testing::Scratch dir;
  createTable(dir.file("T.DBF"), kLayout, Date());
  auto t = Table::open(dir.file("T.DBF"), Access::Exclusive);
  t->append(rec('*', "001", "  0.00").data());
  t->pack();
  EXPECT_FALSE(Table::open(dir.file("T.DBF"), Access::Shared));
}

TEST(TableMaintenance, ZapEmptiesTheTable) {
  testing::Scratch dir;
  createTable(dir.file("T.DBF"), kLayout, Date());
  auto t = Table::open(dir.file("T.DBF"), Access::Exclusive);
  for (int i = 0; i < 3; ++i) t->append(rec(' ', "001", "  0.00").data());
  t->flush(false);
  t->zap();
  EXPECT_EQ(t->count(), 0u);
  t.reset();
  std::string b = dir.read("T.DBF");
  // 98 bytes is the 97-byte header plus the end mark, with no record between them.
  EXPECT_EQ(b.size(), 98u);
  EXPECT_EQ(b[4], 0);
  EXPECT_EQ(b.back(), '\x1A');
}

// Both refusals throw and leave the records as they were.
TEST(TableMaintenance, PackAndZapNeedAnExclusiveOpen) {
  testing::Scratch dir;
  createTable(dir.file("T.DBF"), kLayout, Date());
  auto t = Table::open(dir.file("T.DBF"), Access::Shared);
  t->append(rec('*', "001", "  0.00").data());
  EXPECT_THROW(t->pack(), Error);
  EXPECT_THROW(t->zap(), Error);
  EXPECT_EQ(t->count(), 1u);
}

TEST(TableMaintenance, ChangedTableGetsTodayInItsHeader) {
  testing::Scratch dir;
  createTable(dir.file("T.DBF"), kLayout, Date::fromYmd(2020, 5, 6));
  auto t = Table::open(dir.file("T.DBF"), Access::Shared);
  t->setToday(Date::fromYmd(2026, 12, 13));
  t->append(rec(' ', "001", "  0.00").data());
  t->flush(false);
  // Once the table has changed, bytes 1 to 3 hold the date given to setToday rather than the
  // creation date.
  EXPECT_EQ(dir.read("T.DBF").substr(1, 3), std::string("\x7E\x0C\x0D", 3));
}

// A small table is read whole with its header, the read that ends short telling its size; a name
// that is not a file (a directory, a pipe, a device) is refused with an error, whatever the open.
TEST(TableOpen, ASmallTableIsReadWholeAndWhatIsNoFileIsRefused) {
  testing::Scratch dir;
  createTable(dir.file("T.DBF"), kLayout, Date::fromYmd(2026, 1, 2));
  {
    auto t = Table::open(dir.file("T.DBF"), Access::Exclusive);
    t->append(rec(' ', "001", "  1.50").data());
    t->append(rec(' ', "002", "  2.50").data());
  }
  auto shared = Table::open(dir.file("T.DBF"), Access::Shared);
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->count(), 2u);
  EXPECT_EQ(readRec(*shared, 2), rec(' ', "002", "  2.50"));

  ASSERT_EQ(::mkdir(dir.file("D.DBF").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo(dir.file("P.DBF").c_str(), 0644), 0);
  // A symlink to /dev/null makes the name resolve to a device.
  ASSERT_EQ(::symlink("/dev/null", dir.file("N.DBF").c_str()), 0);
  for (const char* name : {"D.DBF", "P.DBF", "N.DBF"}) {
    SCOPED_TRACE(name);
    // Both the read-only open and the shared open throw here, where a lock conflict would instead
    // give null.
    EXPECT_THROW(Table::openForReading(dir.file(name)), Error);
    EXPECT_THROW(Table::open(dir.file(name), Access::Shared), Error);
  }
}

}  // namespace
}  // namespace rt::dbf
