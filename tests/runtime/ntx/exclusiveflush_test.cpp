// An exclusive open writes the changes of many inserts in one flush: a process killed between any
// two of that flush's writes leaves the tree as it was at the last flush, or the new one, whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "tests/support/testdisk.h"
#include "tests/runtime/ntx/ntx_fixture.h"

namespace qbtest {
namespace {

using Entries = std::vector<std::pair<std::string, uint32_t>>;

// Keys spread over the whole tree, so that the flush writes many pages apart and splits some.
Entries scatteredKeys(size_t n) {
  std::mt19937 rng(16);
  Entries out;
  for (size_t i = 0; i < n; ++i) out.emplace_back(std::to_string(100000 + rng() % 900000).substr(0, 6), 5000 + i);
  return out;
}

TEST(ExclusiveFlush, AKillBetweenAnyTwoWritesLeavesAWholeTree) {
  Entries base;
  for (uint32_t i = 0; i < 3000; ++i) base.emplace_back(std::to_string(100000 + i * 300), i + 1);
  const Entries added = scatteredKeys(400);
  Model before(base.begin(), base.end());
  Model after = before;
  after.insert(added.begin(), added.end());
  bool sawBefore = false, sawAfter = false;
  int finished = 0;
  for (int cut = 1; cut < 200 && !finished; ++cut) {
    TempDir dir;
    const std::string path = dir.file("X.NTX");
    buildIndex(path, 6, base);
    const int code = qbtest::exitCutAtIndexWrite(cut, [&] {
      rt::ntx::Index ix(path, false, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
      for (const auto& [k, r] : added) ix.insert(k, r);
      ix.flush();
    });
    ASSERT_GE(code, 0);
    ASSERT_NE(code, 2);
    if (code == 0) finished = cut;
    Model seen;
    {
      rt::ntx::Index ix(path, false, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());  // the reader that finds a change cut off rolls it back
      Entries walked = walkForward(ix);
      seen = Model(walked.begin(), walked.end());
      EXPECT_EQ(walked.size(), seen.size()) << "cut at write " << cut;
      EXPECT_TRUE(walkBackward(ix) == walked) << "cut at write " << cut;
    }
    EXPECT_TRUE(seen == before || seen == after) << "cut at write " << cut << ": " << seen.size() << " entries";
    sawBefore |= seen == before;
    sawAfter |= seen == after;
    expectHolds(path, seen);
  }
  EXPECT_GT(finished, 3);  // the flush wrote several times, each cut tried
  EXPECT_TRUE(sawBefore);
  EXPECT_TRUE(sawAfter);
}

// A second flush is journalled against what the first one wrote.
TEST(ExclusiveFlush, ACutSecondFlushFallsBackToTheFirst) {
  Entries base;
  for (uint32_t i = 0; i < 3000; ++i) base.emplace_back(std::to_string(100000 + i * 300), i + 1);
  const Entries added = scatteredKeys(400);
  const Entries first(added.begin(), added.begin() + 200), second(added.begin() + 200, added.end());
  Model afterFirst(base.begin(), base.end());
  afterFirst.insert(first.begin(), first.end());
  TempDir dir;
  const std::string path = dir.file("Y.NTX");
  buildIndex(path, 6, base);
  const Ending end = Child([&] {
                       try {
                         rt::ntx::Index ix(path, false, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
                         for (const auto& [k, r] : first) ix.insert(k, r);
                         ix.flush();
                         for (const auto& [k, r] : second) ix.insert(k, r);
                         int writes = 0;  // the journal, the marked header, a first run of pages
                         qbtest::disk().watch = [&](const qbtest::FileChange& c) {
                           if (writesAnIndex(c) && ++writes == 3) ::_exit(3);
                         };
                         ix.flush();
                       } catch (...) {
                         return 2;
                       }
                       return 0;
                     }).wait();
  ASSERT_TRUE(end.exited);
  ASSERT_EQ(end.code, 3);
  {
    rt::ntx::Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
    Entries walked = walkForward(ix);
    EXPECT_TRUE(Model(walked.begin(), walked.end()) == afterFirst);
  }
  expectHolds(path, afterFirst);
}

// Syncing an index with nothing written since its last sync costs nothing.
TEST(ExclusiveFlush, SyncOnlyWhatWasWritten) {
  TempDir dir;
  const std::string path = dir.file("Z.NTX");
  buildIndex(path, 6, {{"100000", 1}});
  rt::ntx::Index ix(path, false, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
  const uint64_t start = qbtest::disk().syncs();
  ix.sync();
  EXPECT_EQ(qbtest::disk().syncs(), start);
  ix.insert("100001", 2);
  ix.sync();
  EXPECT_EQ(qbtest::disk().syncs(), start + 1);
  ix.sync();
  EXPECT_EQ(qbtest::disk().syncs(), start + 1);
}

// A scratch index (a work table's, built anew at every opening) writes a change of many pages
// without the journal and is never forced to disk; it reads back whole, and so does a later open.
TEST(ExclusiveFlush, AScratchIndexIsNeitherJournalledNorSynced) {
  TempDir dir;
  const std::string path = dir.file("W.NTX");
  buildIndex(path, 6, {{"100000", 1}});
  const Entries added = scatteredKeys(400);
  Model model{{"100000", 1}};
  model.insert(added.begin(), added.end());
  const uint64_t start = qbtest::disk().syncs();
  {
    rt::ntx::Index ix(path, false, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
    ix.setScratch();
    for (const auto& [k, r] : added) ix.insert(k, r);
    ix.flush();
    ix.sync();
    Entries walked = walkForward(ix);
    EXPECT_TRUE(Model(walked.begin(), walked.end()) == model);
    for (const auto& [k, r] : added) ASSERT_TRUE(ix.remove(k, r));
    ix.sync();
  }
  EXPECT_EQ(qbtest::disk().syncs(), start);
  EXPECT_FALSE(std::filesystem::exists(dir.file("W.NTJ")));
  expectHolds(path, Model{{"100000", 1}});
}

}  // namespace
}  // namespace qbtest
