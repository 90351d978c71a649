// What a flush, a zap and a shared append write into a table's header: the update date only when
// the header does not hold it already, nothing at all for a zap of a table that is empty already,
// and for an append a count whose lowest byte alone changes as that one byte (any other count goes
// through the header's map as one store). The table reads the same either way, and a failing disk
// only matters when something is written.
#include <cerrno>
#include <fstream>
#include <optional>
#include <iterator>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/testdisk.h"
#include "runtime/dbf/table.h"
#include "runtime/fs/diskspace.h"
#include "runtime/fs/localfile.h"
#include "runtime/value/error.h"
#include "tests/runtime/dbf/scratch.h"
#include "tests/support/crashimage.h"

namespace rt::dbf {
namespace {

const Layout kLayout = {{"NUMERO", 'C', 6, 0}};
const Date kOld = Date::fromYmd(2026, 1, 2);
const Date kToday = Date::fromYmd(2026, 12, 14);

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string dateBytes(Date d) {
  char b[3];
  putDate(b, d);
  return std::string(b, 3);
}

int dateWrites(const crashimage::Recorder& rec) {
  int n = 0;
  for (const auto& op : rec.ops)
    if (op.kind == qbtest::ChangeKind::Write && op.name == "T.DBF" && op.offset == 1 && op.bytes.size() == 3) ++n;
  return n;
}

struct DateCase {
  const char* name;
  Access access;
  bool plain;    // plain reads and writes, no header map (as on a network share)
  Date created;  // the header's date before the first change
  int writes;    // date writes of the first flush; the second one writes none unless plain
};

class HeaderDate : public ::testing::TestWithParam<DateCase> {};

// A record is changed and the table flushed, twice: the header ends with today's date either way.
TEST_P(HeaderDate, TheDateIsWrittenOnlyWhenTheHeaderLacksIt) {
  const DateCase c = GetParam();
  testing::Scratch dir;
  std::optional<qbtest::PlainReads> plain;
  if (c.plain) plain.emplace();
  createTable(dir.file("T.DBF"), kLayout, c.created, qbtest::disk());
  {
    auto t = Table::open(dir.file("T.DBF"), Access::Exclusive, rt::dbf::ShortEnd::FitIfCut, qbtest::disk());
    t->unlockRecord(t->append(" 100001"));
    t->flush(true);
  }
  auto t = Table::open(dir.file("T.DBF"), c.access, rt::dbf::ShortEnd::FitIfCut, qbtest::disk());
  ASSERT_TRUE(t);
  t->setToday(kToday);
  crashimage::Recorder rec(dir.path());
  t->write(1, " 100002");
  t->flush(true);
  EXPECT_EQ(dateWrites(rec), c.writes);
  t->write(1, " 100003");
  t->flush(true);
  EXPECT_EQ(dateWrites(rec), c.plain && c.access == Access::Shared ? c.writes + 1 : c.writes);
  const std::string file = bytesOf(dir.file("T.DBF"));
  EXPECT_EQ(file.substr(1, 3), dateBytes(kToday));
  char rec1[7];
  t->read(1, rec1);
  EXPECT_EQ(std::string(rec1, 7), " 100003");
}

const DateCase kDateCases[] = {
    {"SharedOlderDate", Access::Shared, false, kOld, 1},
    {"SharedTodayAlready", Access::Shared, false, kToday, 0},
    {"SharedUnmapped", Access::Shared, true, kToday, 1},
    {"ExclusiveOlderDate", Access::Exclusive, false, kOld, 1},
    {"ExclusiveTodayAlready", Access::Exclusive, false, kToday, 0},
};

INSTANTIATE_TEST_SUITE_P(Flush, HeaderDate, ::testing::ValuesIn(kDateCases),
                         [](const ::testing::TestParamInfo<DateCase>& i) { return std::string(i.param.name); });

struct ZapCase {
  const char* name;
  int records;       // in the table before the zap
  std::string tail;  // bytes after the records (the end-of-file mark, or more)
  int fault;         // every write fails with this error (0: none)
  bool writes;       // the zap writes the file
};

class EmptyZap : public ::testing::TestWithParam<ZapCase> {};

TEST_P(EmptyZap, AZapWritesOnlyWhatItChanges) {
  const ZapCase c = GetParam();
  testing::Scratch dir;
  const std::string path = dir.file("T.DBF");
  createTable(path, kLayout, kToday, qbtest::disk());
  {
    auto t = Table::open(path, Access::Exclusive, rt::dbf::ShortEnd::FitIfCut, qbtest::disk());
    for (int i = 0; i < c.records; ++i) t->append(" 100001");
    t->flush(true);
  }
  {
    std::string bytes = bytesOf(path);
    bytes.pop_back();  // the end-of-file mark, replaced by the case's tail
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes << c.tail;
  }
  const std::string before = bytesOf(path);
  auto t = Table::open(path, Access::Exclusive, rt::dbf::ShortEnd::FitIfCut, qbtest::disk());
  t->setToday(kToday);
  crashimage::Recorder rec(dir.path());
  qbtest::disk().writeFault = [&] { return c.fault; };
  bool threw = false;
  try {
    t->zap();
    t->flush(true);
  } catch (const Error&) {
    threw = true;
  }
  qbtest::disk().writeFault = nullptr;
  EXPECT_EQ(!rec.ops.empty(), c.writes && !c.fault);
  EXPECT_EQ(threw, c.writes && c.fault != 0);
  if (!c.writes) { EXPECT_EQ(bytesOf(path), before); }
  if (threw) return;  // the table as the failing write left it: the next zap finishes it
  EXPECT_EQ(t->count(), 0u);
  const std::string after = bytesOf(path);
  ASSERT_EQ(after.size(), t->header().headerLength + 1);
  EXPECT_EQ(after.back(), kEndOfFile);
  EXPECT_EQ(after.substr(4, 4), std::string(4, '\0'));
}

const ZapCase kZapCases[] = {
    {"EmptyAlready", 0, "\x1a", 0, false},
    {"EmptyAlreadyOnAFailingDisk", 0, "\x1a", EIO, false},
    {"EmptyWithoutItsEndMark", 0, "", 0, true},
    {"EmptyWithBytesAfterItsEnd", 0, "\x1a\x1a", 0, true},
    {"WithRecords", 2, "\x1a", 0, true},
    {"WithRecordsOnAFailingDisk", 2, "\x1a", EIO, true},
};

INSTANTIATE_TEST_SUITE_P(Zap, EmptyZap, ::testing::ValuesIn(kZapCases),
                         [](const ::testing::TestParamInfo<ZapCase>& i) { return std::string(i.param.name); });

// A work table emptied after every use: each zap after records were written empties it on disk,
// and a zap of the table it emptied itself writes nothing.
TEST(EmptyZap, EachUseOfAWorkTableEndsEmptyOnDisk) {
  testing::Scratch dir;
  const std::string path = dir.file("T.DBF");
  createTable(path, kLayout, kToday, qbtest::disk());
  auto t = Table::open(path, Access::Exclusive, rt::dbf::ShortEnd::FitIfCut, qbtest::disk());
  t->setToday(kToday);
  const std::string empty = bytesOf(path);
  for (int records : {0, 2, 0, 0, 1, 3, 0}) {
    SCOPED_TRACE(records);
    for (int i = 0; i < records; ++i) t->append(" 100001");
    t->flush(true);
    if (records > 0) {
      std::string rec(t->header().recordLength, ' ');
      t->write(1, rec.data());  // a record written over too
      t->flush(true);
    }
    crashimage::Recorder rec(dir.path());
    t->zap();
    t->flush(true);
    EXPECT_EQ(rec.ops.empty(), records == 0);
    EXPECT_EQ(t->count(), 0u);
    EXPECT_EQ(bytesOf(path), empty);
  }
}

struct CountCase {
  const char* name;
  uint32_t before;     // records in the table before the append
  Date created;        // the header's date before it
  bool plain;          // plain reads and writes, no header map (as on a network share)
  std::vector<std::pair<uint64_t, size_t>> writes;  // the append's header writes: offset, bytes
};

class AppendCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(AppendCount, OnlyTheLowestByteOfTheCountIsWrittenWhenNoOtherChanges) {
  const CountCase c = GetParam();
  testing::Scratch dir;
  std::optional<qbtest::PlainReads> plain;
  if (c.plain) plain.emplace();
  const std::string path = dir.file("T.DBF");
  createTable(path, kLayout, c.created, qbtest::disk());
  {
    auto t = Table::open(path, Access::Exclusive, rt::dbf::ShortEnd::FitIfCut, qbtest::disk());
    for (uint32_t i = 0; i < c.before; ++i) t->append(" 100001");
    t->flush(true);
  }
  auto t = Table::open(path, Access::Shared, rt::dbf::ShortEnd::FitIfCut, qbtest::disk());
  ASSERT_TRUE(t);
  t->setToday(kToday);
  const uint32_t headerLength = t->header().headerLength;
  crashimage::Recorder rec(dir.path());
  const uint32_t r = t->append(" 100002");
  ASSERT_EQ(r, c.before + 1);
  t->unlockRecord(r);
  std::vector<std::pair<uint64_t, size_t>> writes;
  for (const auto& op : rec.ops)
    if (op.kind == qbtest::ChangeKind::Write && op.name == "T.DBF" && op.offset < headerLength)
      writes.emplace_back(op.offset, op.bytes.size());
  EXPECT_EQ(writes, c.writes);
  const std::string file = bytesOf(path);
  EXPECT_EQ(getCount(file.data() + kCountOffset), c.before + 1);
  EXPECT_EQ(file.substr(1, 3), dateBytes(kToday));
  auto other = Table::open(path, Access::Shared, rt::dbf::ShortEnd::FitIfCut, qbtest::disk());
  ASSERT_TRUE(other);
  EXPECT_EQ(other->count(), c.before + 1);
  char last[7];
  other->read(c.before + 1, last);
  EXPECT_EQ(std::string(last, 7), " 100002");
}

const CountCase kCountCases[] = {
    {"LowestByte", 5, kToday, false, {{4, 1}}},
    {"LowestByteWithTheDate", 5, kOld, false, {{1, 4}}},
    {"IntoAnEmptyTable", 0, kToday, false, {{4, 1}}},
    {"ACarry", 255, kToday, false, {{4, 4}}},  // stored through the map
    {"ACarryWithTheDate", 255, kOld, false, {{1, 3}, {4, 4}}},
    {"ACarryIntoTheThirdByte", 65535, kToday, false, {{4, 4}}},
    {"Unmapped", 255, kToday, true, {{1, 7}}},
};

INSTANTIATE_TEST_SUITE_P(Append, AppendCount, ::testing::ValuesIn(kCountCases),
                         [](const ::testing::TestParamInfo<CountCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace rt::dbf
