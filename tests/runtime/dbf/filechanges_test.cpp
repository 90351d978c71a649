// The changes a table makes through its file system over its life (created, appended to while
// shared, synced, emptied, erased), as the test disk tells them: they rebuild the directory byte for
// byte, the counts stored through the header's map among them, and a replay that keeps only synced
// data gives the table as its last sync left it.
#include <set>

#include <gtest/gtest.h>

#include "runtime/dbf/format.h"
#include "runtime/dbf/table.h"
#include "runtime/fs/fs.h"
#include "tests/runtime/dbf/scratch.h"
#include "tests/support/crashimage.h"
#include "tests/support/testdisk.h"

namespace rt::dbf {
namespace {

const Layout kLayout = {{"NUMERO", 'C', 6, 0}};

std::string recordOf(int i) { return " " + std::to_string(100000 + i); }

bool has(const std::vector<crashimage::Op>& ops, qbtest::ChangeKind kind, const std::string& name) {
  for (const auto& op : ops)
    if (op.kind == kind && (op.name == name || op.to == name)) return true;
  return false;
}

TEST(FileChanges, TheReportedChangesRebuildTheFilesAndTheirSyncedState) {
  testing::Scratch dir;
  const crashimage::Files before = crashimage::snapshot(dir.path());
  crashimage::Recorder rec(dir.path());
  createTable(dir.file("T.DBF"), kLayout, Date::fromYmd(2026, 1, 2), qbtest::disk());
  crashimage::Files synced;
  {
    auto t = Table::open(dir.file("T.DBF"), Access::Shared, ShortEnd::FitIfCut, qbtest::disk());
    ASSERT_TRUE(t);
    t->setToday(Date::fromYmd(2026, 12, 14));
    for (int i = 1; i <= 3; ++i) t->unlockRecord(t->append(recordOf(i).data()));
    t->flush(true);
    synced = crashimage::snapshot(dir.path());
    t->unlockRecord(t->append(recordOf(4).data()));  // never synced
    t->flush(false);
  }
  const fs::Names names(dir.path(), qbtest::disk());
  ASSERT_TRUE(fs::writeAll(names, "NOTE.TXT", "one"));
  ASSERT_TRUE(fs::writeAll(names, "GONE.TXT", "two"));
  ASSERT_TRUE(fs::erase(names, "GONE.TXT"));
  const crashimage::Files after = crashimage::snapshot(dir.path());
  const auto& ops = rec.ops;
  for (auto [kind, name] : std::vector<std::pair<qbtest::ChangeKind, std::string>>{
           {qbtest::ChangeKind::Rename, "T.DBF"}, {qbtest::ChangeKind::Sync, "T.DBF"},
           {qbtest::ChangeKind::Rename, "NOTE.TXT"}, {qbtest::ChangeKind::Unlink, "GONE.TXT"},
           {qbtest::ChangeKind::DirSync, "."}})
    EXPECT_TRUE(has(ops, kind, name)) << name;

  const crashimage::Disk disk = crashimage::replay(before, ops, ops.size());
  EXPECT_EQ(crashimage::materialize(disk, {crashimage::Policy::Everything}), after);
  crashimage::Files lost = crashimage::materialize(disk, {crashimage::Policy::Nothing});
  EXPECT_EQ(lost.at("T.DBF"), synced.at("T.DBF"));  // the fourth record and its count gone
  EXPECT_EQ(lost.at("NOTE.TXT"), "one");  // its name made durable with its directory
  // The erasure is a change of the directory that no sync of it made durable: the file is there.
  EXPECT_EQ(lost.at("GONE.TXT"), "two");
  EXPECT_EQ(crashimage::materialize(disk, {crashimage::Policy::Everything}).count("GONE.TXT"), 0u);
  // Some pages: the table is one page, so it holds the writes since its sync up to some point,
  // never a later one without the earlier ones.
  std::set<std::string> prefixes{disk.at("T.DBF").durable};
  std::string grown = disk.at("T.DBF").durable;
  for (const crashimage::Pending& p : disk.at("T.DBF").pending) prefixes.insert((crashimage::apply(grown, p), grown));
  std::set<std::string> seen;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    const std::string t = crashimage::materialize(disk, {crashimage::Policy::SomePages, seed}).at("T.DBF");
    EXPECT_TRUE(prefixes.count(t)) << "seed " << seed;
    seen.insert(t);
  }
  EXPECT_GE(seen.size(), 3u);
}

TEST(FileChanges, NothingIsReportedWhileNobodyWatches) {
  testing::Scratch dir;
  int calls = 0;
  {
    crashimage::Recorder rec(dir.path());
    createTable(dir.file("T.DBF"), kLayout, Date::fromYmd(2026, 1, 2), qbtest::disk());
    calls = static_cast<int>(rec.ops.size());
  }
  EXPECT_GT(calls, 2);
  EXPECT_FALSE(qbtest::disk().watch);
  createTable(dir.file("U.DBF"), kLayout, Date::fromYmd(2026, 1, 2), qbtest::disk());  // nobody watches: no failure
}

// A shared table on a local disk stores its record count through the header's map when the count
// changes in more than its lowest byte (at 256 and 512 of 600 appends): those stores are changes as
// the others, told in their place, and the replay of what was told gives the file as it is.
TEST(FileChanges, CountsStoredThroughTheMapAreToldInTheirPlace) {
  testing::Scratch dir;
  createTable(dir.file("T.DBF"), kLayout, Date::fromYmd(2026, 1, 2), qbtest::disk());
  auto t = Table::open(dir.file("T.DBF"), Access::Shared, ShortEnd::FitIfCut, qbtest::disk());
  ASSERT_TRUE(t);
  const crashimage::Files before = crashimage::snapshot(dir.path());
  crashimage::Recorder rec(dir.path());
  for (int i = 1; i <= 600; ++i) t->unlockRecord(t->append(recordOf(i).data()));
  t->flush(false);
  std::vector<uint32_t> mapped;
  for (const auto& op : rec.ops)
    if (op.kind == qbtest::ChangeKind::Write && op.mapped && op.offset == kCountOffset && op.bytes.size() == 4)
      mapped.push_back(getCount(op.bytes.data()));
  EXPECT_EQ(mapped, (std::vector<uint32_t>{256, 512}));
  const crashimage::Disk disk = crashimage::replay(before, rec.ops, rec.ops.size());
  EXPECT_EQ(crashimage::materialize(disk, {crashimage::Policy::Everything}), crashimage::snapshot(dir.path()));
}

}  // namespace
}  // namespace rt::dbf
