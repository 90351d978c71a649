// The watch on file changes over a table's life (created, appended to while shared, synced,
// emptied, erased): the changes it reports rebuild the directory byte for byte, and a replay that
// keeps only synced data gives the table as its last sync left it.
#include <set>

#include <gtest/gtest.h>

#include "runtime/dbf/table.h"
#include "runtime/fs/fs.h"
#include "tests/runtime/dbf/scratch.h"
#include "tests/support/crashimage.h"

namespace rt::dbf {
namespace {

const Layout kLayout = {{"NUMERO", 'C', 6, 0}};

std::string recordOf(int i) { return " " + std::to_string(100000 + i); }

bool has(const std::vector<crashimage::Op>& ops, fs::ChangeKind kind, const std::string& name) {
  for (const auto& op : ops)
    if (op.kind == kind && (op.name == name || op.to == name)) return true;
  return false;
}

TEST(FileChanges, TheReportedChangesRebuildTheFilesAndTheirSyncedState) {
  testing::Scratch dir;
  crashimage::PlainWrites plain;
  const crashimage::Files before = crashimage::snapshot(dir.path());
  crashimage::Recorder rec(dir.path());
  createTable(dir.file("T.DBF"), kLayout, Date::fromYmd(2026, 1, 2));
  crashimage::Files synced;
  {
    auto t = Table::open(dir.file("T.DBF"), Access::Shared);
    ASSERT_TRUE(t);
    t->setToday(Date::fromYmd(2026, 12, 14));
    for (int i = 1; i <= 3; ++i) t->unlockRecord(t->append(recordOf(i).data()));
    t->flush(true);
    synced = crashimage::snapshot(dir.path());
    t->unlockRecord(t->append(recordOf(4).data()));  // never synced
    t->flush(false);
  }
  ASSERT_TRUE(fs::writeAll(fs::Names(dir.path()), "NOTE.TXT", "one"));
  ASSERT_TRUE(fs::writeAll(fs::Names(dir.path()), "GONE.TXT", "two"));
  ASSERT_TRUE(fs::erase(fs::Names(dir.path()), "GONE.TXT"));
  const crashimage::Files after = crashimage::snapshot(dir.path());
  const auto& ops = rec.ops;
  for (auto [kind, name] : std::vector<std::pair<fs::ChangeKind, std::string>>{
           {fs::ChangeKind::Rename, "T.DBF"}, {fs::ChangeKind::Sync, "T.DBF"}, {fs::ChangeKind::Rename, "NOTE.TXT"},
           {fs::ChangeKind::Unlink, "GONE.TXT"}})
    EXPECT_TRUE(has(ops, kind, name)) << name;

  const crashimage::Disk disk = crashimage::replay(before, ops, ops.size());
  EXPECT_EQ(crashimage::materialize(disk, {crashimage::Policy::Everything}), after);
  crashimage::Files lost = crashimage::materialize(disk, {crashimage::Policy::Nothing});
  EXPECT_EQ(lost.at("T.DBF"), synced.at("T.DBF"));  // the fourth record and its count gone
  EXPECT_EQ(lost.at("NOTE.TXT"), "one");
  EXPECT_EQ(lost.count("GONE.TXT"), 0u);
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
    createTable(dir.file("T.DBF"), kLayout, Date::fromYmd(2026, 1, 2));
    calls = static_cast<int>(rec.ops.size());
  }
  EXPECT_GT(calls, 2);
  EXPECT_FALSE(fs::fileChangeHook());
  createTable(dir.file("U.DBF"), kLayout, Date::fromYmd(2026, 1, 2));  // no hook: no report, no failure
  EXPECT_FALSE(fs::plainWrites());
}

}  // namespace
}  // namespace rt::dbf
