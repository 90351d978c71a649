// Many keys inserted into a shared index as one change: the tree after it for a table of cases
// (keys in any order, keys already there, splits up to a new root), one update of the header's
// counter for the whole batch, and a stop at any page write rolled back whole from the index
// journal by the next reader.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/testdisk.h"
#include "runtime/ntx/index.h"
#include "runtime/fs/diskspace.h"
#include "runtime/ntx/pagestore.h"
#include "runtime/value/error.h"
#include "tests/runtime/ntx/ntx_fixture.h"

namespace qbtest {
namespace {

using Entries = std::vector<std::pair<std::string, uint32_t>>;

Entries numbered(uint32_t from, uint32_t n, uint32_t step, uint32_t firstRecno) {
  Entries out;
  for (uint32_t i = 0; i < n; ++i) out.emplace_back(std::to_string(100000 + (from + i * step) % 900000), firstRecno + i);
  return out;
}

std::vector<rt::ntx::Entry> asEntries(const Entries& e) {
  std::vector<rt::ntx::Entry> out;
  for (const auto& [k, r] : e) out.push_back({k, r});
  return out;
}

struct Case {
  const char* name;
  Entries base;
  Entries added;
};

TEST(InsertMany, TheTreeHoldsEveryKeyOnceAfterOneChange) {
  Entries reversed = numbered(0, 600, 7, 5000);
  std::reverse(reversed.begin(), reversed.end());
  Entries withOld = numbered(0, 50, 300, 1);  // already in the base below
  const Entries more = numbered(150, 300, 300, 9000);
  withOld.insert(withOld.end(), more.begin(), more.end());
  const std::vector<Case> cases = {
      {"nothing", numbered(0, 100, 300, 1), {}},
      {"into an empty index", {}, numbered(0, 2000, 1, 1)},
      {"after every key, in order", numbered(0, 3000, 1, 1), numbered(3000, 2500, 1, 3001)},
      {"in reverse order, between the keys", numbered(0, 3000, 300, 1), reversed},
      {"equal keys, other records", numbered(0, 500, 1, 1), numbered(0, 500, 1, 700)},
      {"some already there", numbered(0, 3000, 300, 1), withOld},
      {"all already there", numbered(0, 300, 1, 1), numbered(0, 300, 1, 1)},
      {"short keys padded", {}, {{"12", 3}, {"1", 2}, {"123", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("M.NTX");
    buildIndex(path, 6, c.base);
    Model want(c.base.begin(), c.base.end());
    for (const auto& [k, r] : c.added) {
      std::string key = k.substr(0, 6);
      key.resize(6, ' ');
      want.emplace(key, r);
    }
    {
      rt::ntx::Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
      const uint16_t before = ix.store().header().version;
      ix.insertMany(asEntries(c.added));
      const bool changes = want.size() != c.base.size();
      EXPECT_EQ(ix.store().header().version, static_cast<uint16_t>(before + (changes ? 1 : 0)));
      const Entries walked = walkForward(ix);
      EXPECT_TRUE(Model(walked.begin(), walked.end()) == want);
      EXPECT_EQ(walked.size(), want.size());
      EXPECT_TRUE(walkBackward(ix) == walked);
    }
    expectHolds(path, want);
  }
}

// Keys after every key of the tree, in order (new serials, a day's new prizes): the pages they fill
// are full, not half full, so that the change writes (and syncs) half the pages.
TEST(InsertMany, AnAscendingRunFillsItsPages) {
  for (const Entries& base : {Entries{}, numbered(0, 3000, 1, 1)}) {
    TempDir dir;
    const std::string path = dir.file("A.NTX");
    buildIndex(path, 6, base);
    const Entries added = numbered(3000, 5000, 1, 3001);
    Model want(base.begin(), base.end());
    want.insert(added.begin(), added.end());
    size_t maxKeys = 0;
    {
      rt::ntx::Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
      maxKeys = ix.store().header().maxKeys;
      const auto pagesBefore = std::filesystem::file_size(path) / 1024;
      ix.insertMany(asEntries(added));
      const auto pagesAdded = std::filesystem::file_size(path) / 1024 - pagesBefore;
      EXPECT_LE(pagesAdded, added.size() / (maxKeys - 1) + added.size() / (maxKeys - 1) / (maxKeys / 2) + 3);
    }
    expectHolds(path, want);
  }
}

// Entries in any order make the very file the same entries make in key order: keys that differ
// only far past a prefix they all share, equal keys of many records, keys shorter than the key.
TEST(InsertMany, AnyOrderWritesTheFileOfKeyOrder) {
  auto keysOf = [](const char* tail, int n) {
    Entries out;
    for (int i = 0; i < n; ++i) {
      std::string k = "01/01/2027ZUL";
      k += static_cast<char>('A' + i % 3);  // then the same 8 bytes: the order is in the last ones
      k += "00000000" + std::to_string(1000 + i * 37 % 900) + tail;
      out.emplace_back(k, static_cast<uint32_t>(5000 + i));
    }
    return out;
  };
  Entries same;
  for (uint32_t r = 0; r < 700; ++r) same.emplace_back("01/01/2027ZUL", 9000 - r * 3);
  Entries shortKeys;
  for (int i = 0; i < 600; ++i) shortKeys.emplace_back(std::to_string(i * 7 % 600), static_cast<uint32_t>(i + 1));
  const std::vector<std::pair<const char*, Entries>> cases = {
      {"far past the shared prefix", keysOf("XY", 1500)},
      {"equal keys", same},
      {"short keys", shortKeys},
      {"mixed", [&] {
         Entries all = keysOf("", 400);
         all.insert(all.end(), same.begin(), same.begin() + 300);
         return all;
       }()},
  };
  auto fileAfter = [](const TempDir& dir, const std::string& name, const Entries& added) {
    const std::string path = dir.file(name);
    buildIndex(path, 26, numbered(0, 40, 1, 1));
    {
      rt::ntx::Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
      ix.insertMany(asEntries(added));
    }
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  for (const auto& [name, entries] : cases) {
    SCOPED_TRACE(name);
    Entries ordered = entries;
    for (auto& [k, r] : ordered) k.resize(26, ' ');
    std::sort(ordered.begin(), ordered.end());
    Entries shuffled = entries;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    TempDir dir;
    const std::string want = fileAfter(dir, "O.NTX", ordered);
    EXPECT_EQ(fileAfter(dir, "S.NTX", shuffled), want);
    std::reverse(shuffled.begin(), shuffled.end());
    EXPECT_EQ(fileAfter(dir, "R.NTX", shuffled), want);
  }
}

// A stop at every single write of the batch: the next reader finds the index as it was before or
// with the whole batch, never a part, and the file is sound.
TEST(InsertMany, AStopAtAnyWriteLeavesTheIndexBeforeOrAfterTheWholeBatch) {
  const Entries base = numbered(0, 3000, 300, 1);
  Entries added = numbered(150, 1500, 600, 5001);
  const Model before(base.begin(), base.end());
  Model after = before;
  after.insert(added.begin(), added.end());
  bool sawBefore = false, sawAfter = false;
  int finished = 0;
  for (int cut = 1; cut < 400 && !finished; ++cut) {
    TempDir dir;
    const std::string path = dir.file("K.NTX");
    buildIndex(path, 6, base);
    const int code = qbtest::exitCutAtIndexWrite(cut, [&] {
      rt::ntx::Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
      ix.insertMany(asEntries(added));
    });
    ASSERT_GE(code, 0);
    ASSERT_NE(code, 2);
    if (code == 0) finished = cut;
    Model seen;
    {
      rt::ntx::Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());  // the reader that finds a change cut off rolls it back
      const Entries walked = walkForward(ix);
      seen = Model(walked.begin(), walked.end());
      EXPECT_EQ(walked.size(), seen.size()) << "cut at write " << cut;
    }
    EXPECT_TRUE(seen == before || seen == after) << "cut at write " << cut << ": " << seen.size() << " entries";
    sawBefore |= seen == before;
    sawAfter |= seen == after;
    expectHolds(path, seen);
  }
  EXPECT_GT(finished, 2);
  EXPECT_TRUE(sawBefore);
  EXPECT_TRUE(sawAfter);
}

// A write that fails at any point (a full disk) leaves the tree as it was, in memory and on disk.
TEST(InsertMany, AFailedWriteLeavesTheTreeAsItWas) {
  const Entries base = numbered(0, 3000, 300, 1);
  const Model before(base.begin(), base.end());
  int writes = 0;
  {
    TempDir dir;
    const std::string path = dir.file("C.NTX");
    buildIndex(path, 6, base);
    rt::ntx::Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
    qbtest::disk().writeFault = [&] { return ++writes, 0; };
    ix.insertMany(asEntries(numbered(150, 1500, 600, 5001)));
    qbtest::disk().writeFault = nullptr;
  }
  ASSERT_GE(writes, 2);  // the journal, then the pages
  for (int failAt = 1; failAt <= writes; ++failAt) {
    SCOPED_TRACE(failAt);
    TempDir dir;
    const std::string path = dir.file("F.NTX");
    buildIndex(path, 6, base);
    {
      rt::ntx::Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
      int asked = 0;
      qbtest::disk().writeFault = [&] { return ++asked == failAt ? ENOSPC : 0; };
      EXPECT_THROW(ix.insertMany(asEntries(numbered(150, 1500, 600, 5001))), rt::Error);
      qbtest::disk().writeFault = nullptr;
      const Entries walked = walkForward(ix);
      EXPECT_TRUE(Model(walked.begin(), walked.end()) == before);
    }
    expectHolds(path, before);
  }
}

}  // namespace
}  // namespace qbtest
