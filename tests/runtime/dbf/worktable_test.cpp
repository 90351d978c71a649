// Work tables written whole: the same file as a table created empty and filled by appends, for
// no record, one and many; no sync; refusals that leave nothing behind.
#include "runtime/dbf/worktable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/dbf/table.h"
#include "runtime/fs/diskspace.h"
#include "tests/support/testdisk.h"
#include "runtime/fs/filelock.h"
#include "runtime/value/error.h"
#include "tests/runtime/dbf/scratch.h"

namespace rt::dbf {
namespace {

const Layout kLayout = {{"FECHA", 'D', 8, 0}, {"NUMERO", 'C', 3, 0}, {"MONTO", 'N', 12, 2}};  // record length 24
const Date kDay = Date::fromYmd(2026, 1, 2);

// Reads the whole file as raw bytes so whole files can be compared exactly.
std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Builds n records back to back. Each one with i % 7 == 3 is flagged deleted, NUMERO cycles
// through 100..999, and MONTO is eight spaces, one digit and ".50", filling its 12 bytes.
std::string records(size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    const std::string number = std::to_string(100 + i % 900);
    out += (i % 7 == 3 ? "*" : " ") + std::string("20260102") + number + "        " + std::to_string(i % 10) + ".50";
  }
  return out;
}

// The parameter is the number of records to write.
class WorkTable : public ::testing::TestWithParam<size_t> {};

TEST_P(WorkTable, IsTheFileOfATableFilledByAppendsAndIsNotSynced) {
  testing::Scratch dir;
  const std::string recs = records(GetParam());
  ASSERT_EQ(recs.size(), GetParam() * recordLengthOf(kLayout));
  const std::string want = dir.file("WANT.DBF"), got = dir.file("GOT.DBF");
  // The reference file is created empty and filled by appends on an exclusive open dated kDay, so
  // both headers carry the same date.
  createTable(want, kLayout, kDay, qbtest::disk());
  {
    auto t = Table::open(want, Access::Exclusive, rt::dbf::ShortEnd::FitIfCut, qbtest::disk());
    t->setToday(kDay);
    for (size_t i = 0; i < GetParam(); ++i) t->append(recs.data() + i * 24);
    t->flush(false);
  }
  int syncs = 0;
  // Counts the sync changes the test disk reports during writeWorkTable only. watch is cleared
  // right after, so the later open is not counted.
  qbtest::disk().watch = [&](const qbtest::FileChange& c) { syncs += c.kind == qbtest::ChangeKind::Sync; };
  writeWorkTable(got, kLayout, kDay, recs, qbtest::disk());
  qbtest::disk().watch = nullptr;
  EXPECT_EQ(syncs, 0);
  // Byte-for-byte equality covers the header, count, date, records and end mark.
  EXPECT_EQ(bytesOf(got), bytesOf(want));
  auto t = Table::open(got, Access::Shared, rt::dbf::ShortEnd::FitIfCut, qbtest::disk());
  EXPECT_EQ(t->count(), GetParam());
}

// 0, 1 and 2 records cover the empty and the smallest tables, while 5000 records span many pages.
INSTANTIATE_TEST_SUITE_P(Records, WorkTable, ::testing::Values(0, 1, 2, 5000));

TEST(WorkTableRefused, PartOfARecordOrAnOpenFileLeavesTheOldFileAndNoOther) {
  testing::Scratch dir;
  const std::string path = dir.file("W.DBF");
  writeWorkTable(path, kLayout, kDay, records(3), qbtest::disk());
  const std::string before = bytesOf(path);
  // substr(1) leaves 71 bytes, which is not a multiple of 24, so the trailing part of a record is
  // refused.
  EXPECT_THROW(writeWorkTable(path, kLayout, kDay, records(3).substr(1), qbtest::disk()), rt::Error);
  {
    auto open = Table::open(path, Access::Shared, rt::dbf::ShortEnd::FitIfCut, qbtest::disk());
    // Refused while a shared open holds the file.
    EXPECT_THROW(writeWorkTable(path, kLayout, kDay, records(1), qbtest::disk()), rt::Error);
  }
  // Two fields with the same name are refused even when there are no records.
  EXPECT_THROW(writeWorkTable(path, {{"NUMERO", 'C', 3, 0}, {"NUMERO", 'C', 3, 0}}, kDay, "", qbtest::disk()), rt::Error);
  // After all three refusals the first file is unchanged and is the only regular file, so no
  // temporary file is left behind.
  EXPECT_EQ(bytesOf(path), before);
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1u);
}

// The empty file a job made to take its work table's name is written in place (the same file, no
// other made beside it); a failed write leaves it empty; one that holds bytes is replaced as before.
TEST(WorkTableInPlace, AnEmptyFileTakenForTheNameIsFilledWhereItIs) {
  testing::Scratch dir;
  const std::string want = dir.file("WANT.DBF"), taken = dir.file("TEMP0001.DBF");
  writeWorkTable(want, kLayout, kDay, records(40), qbtest::disk());
  std::ofstream(taken, std::ios::binary).close();
  struct stat before {}, after {};
  // The same inode before and after, together with no Create change, shows the bytes went into
  // this file rather than into a new one put in its place.
  ASSERT_EQ(::stat(taken.c_str(), &before), 0);
  bool created = false;
  qbtest::disk().watch = [&](const qbtest::FileChange& c) { created = created || c.kind == qbtest::ChangeKind::Create; };
  writeWorkTable(taken, kLayout, kDay, records(40), qbtest::disk());
  qbtest::disk().watch = nullptr;
  ASSERT_EQ(::stat(taken.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_FALSE(created);
  EXPECT_EQ(bytesOf(taken), bytesOf(want));

  // Not empty any more: replaced whole, as any file there.
  writeWorkTable(taken, kLayout, kDay, records(2), qbtest::disk());
  // want is rewritten with the same two records, so the comparison is against freshly written
  // bytes.
  writeWorkTable(want, kLayout, kDay, records(2), qbtest::disk());
  EXPECT_EQ(bytesOf(taken), bytesOf(want));
}

TEST(WorkTableInPlace, AFailedWriteOrAnOpenFileLeavesItEmptyAndNoOther) {
  testing::Scratch dir;
  const std::string taken = dir.file("TEMP0002.DBF");
  std::ofstream(taken, std::ios::binary).close();
  // Every write fails as on a full disk, and the file must stay empty.
  qbtest::disk().writeFault = [] { return ENOSPC; };
  EXPECT_THROW(writeWorkTable(taken, kLayout, kDay, records(5), qbtest::disk()), rt::Error);
  qbtest::disk().writeFault = nullptr;
  EXPECT_EQ(bytesOf(taken), "");
  {
    // Held open by another terminal: refused, nothing written.
    const int fd = ::open(taken.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // A read lock on the open-lock byte is what another terminal's open holds, so writeWorkTable
    // finds the file in use.
    ASSERT_TRUE(fs::tryLock(fd, fs::kOpenLock, 1, fs::LockKind::Read));
    EXPECT_THROW(writeWorkTable(taken, kLayout, kDay, records(5), qbtest::disk()), rt::Error);
    ::close(fd);
  }
  EXPECT_EQ(bytesOf(taken), "");
  // Neither failure leaves any file beside the empty one.
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1u);
}

}  // namespace
}  // namespace rt::dbf
