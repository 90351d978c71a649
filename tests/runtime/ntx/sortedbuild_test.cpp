// Bulk creation from entries given in any order: the file is the same byte for byte whether the
// entries came sorted (no sort is made) or not; a work index is written without a sync.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "tests/support/testdisk.h"
#include "tests/runtime/ntx/ntx_fixture.h"

namespace qbtest {
namespace {

using Entries = std::vector<std::pair<std::string, uint32_t>>;

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// `count` entries of 6-byte keys, `equal` entries per key, record numbers 1.. in key order.
Entries sortedEntries(size_t count, size_t equal) {
  Entries out;
  for (uint32_t r = 1; r <= count; ++r) {
    std::string k = "K" + std::to_string(10000 + (r - 1) / equal);
    out.emplace_back(k, r);
  }
  return out;
}

struct OrderCase {
  const char* name;
  size_t count;
  size_t equal;
  void (*arrange)(Entries&);
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name << "_" << c.count; }

class SortedBuild : public testing::TestWithParam<OrderCase> {};

TEST_P(SortedBuild, GivesTheFileOfTheShuffledEntries) {
  TempDir dir;
  const OrderCase& c = GetParam();
  Entries shuffled = sortedEntries(c.count, c.equal);
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  Entries given = sortedEntries(c.count, c.equal);
  c.arrange(given);
  const std::string want = dir.file("WANT.NTX"), got = dir.file("GOT.NTX");
  buildIndex(want, 6, shuffled, "TIPO+NTOS(NUMERO,3)");
  buildIndex(got, 6, given, "TIPO+NTOS(NUMERO,3)");
  EXPECT_EQ(bytesOf(got), bytesOf(want));
  rt::ntx::Index ix(got, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
  EXPECT_TRUE(walkForward(ix) == sortedEntries(c.count, c.equal));
}

// Beyond its memory the builder sorts the entries in runs on a scratch file and merges them as it
// writes the pages: the same file, whatever the order the entries came in and wherever a run ends.
TEST_P(SortedBuild, GivesTheSameFileThroughSortedRuns) {
  TempDir dir;
  const OrderCase& c = GetParam();
  Entries given = sortedEntries(c.count, c.equal);
  c.arrange(given);
  const std::string want = dir.file("WANT.NTX");
  buildIndex(want, 6, given, "KEY");
  for (size_t entriesHeld : {1, 7, 1000}) {
    SCOPED_TRACE(entriesHeld);
    const std::string got = dir.file("RUNS.NTX");
    rt::ntx::Builder b(6, entriesHeld * (6 + 4));
    for (const auto& [k, r] : given) b.add(k, r);
    b.finish(got, "KEY", 0);
    EXPECT_EQ(bytesOf(got), bytesOf(want));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, SortedBuild,
    testing::Values(OrderCase{"sorted", 0, 1, [](Entries&) {}}, OrderCase{"sorted", 1, 1, [](Entries&) {}},
                    OrderCase{"sorted", 5000, 1, [](Entries&) {}}, OrderCase{"sortedEqualKeys", 5000, 7, [](Entries&) {}},
                    OrderCase{"reversed", 5000, 1, [](Entries& e) { std::reverse(e.begin(), e.end()); }},
                    // equal keys with their record numbers backwards: not in order, sorted
                    OrderCase{"equalKeysBackwards", 300, 3,
                              [](Entries& e) {
                                for (size_t i = 0; i + 3 <= e.size(); i += 3) std::reverse(e.begin() + i, e.begin() + i + 3);
                              }},
                    OrderCase{"lastOutOfPlace", 5000, 1, [](Entries& e) { std::rotate(e.begin(), e.end() - 1, e.end()); }}));

// Counts the syncs the change hook sees while it lives.
struct SyncWatch {
  int syncs = 0;
  SyncWatch() {
    qbtest::disk().watch = [this](const qbtest::FileChange& c) { syncs += c.kind == qbtest::ChangeKind::Sync; };
  }
  ~SyncWatch() { qbtest::disk().watch = nullptr; }
};

TEST(SortedBuild, AWorkIndexIsTheSameFileWrittenWithoutASync) {
  TempDir dir;
  const Entries entries = sortedEntries(2000, 2);
  const std::string synced = dir.file("SYNCED.NTX"), work = dir.file("WORK.NTX");
  SyncWatch watch;
  buildIndex(synced, 6, entries);
  EXPECT_EQ(watch.syncs, 1);
  rt::ntx::Builder b(6, rt::ntx::Builder::kMemory, qbtest::disk());
  for (const auto& [k, r] : entries) b.add(k, r);
  b.finish(work, "KEY", 0, false);
  EXPECT_EQ(watch.syncs, 1);
  EXPECT_EQ(bytesOf(work), bytesOf(synced));
}

// Without a place for its scratch file a build beyond its memory stops with "cannot write index"
// naming the directory, and leaves no file; a build that stays within its memory needs none.
TEST(SortedBuild, NoPlaceForTheSortedRunsIsSaidAndLeavesNoFile) {
  TempDir dir;
  const char* before = std::getenv("TMPDIR");
  const std::string saved = before ? before : "";
  const std::string none = dir.file("nowhere");
  ::setenv("TMPDIR", none.c_str(), 1);
  const Entries entries = sortedEntries(50, 1);
  try {
    rt::ntx::Builder b(6, 10 * (6 + 4));
    for (const auto& [k, r] : entries) b.add(k, r);
    b.finish(dir.file("RUNS.NTX"), "KEY", 0);
    ADD_FAILURE() << "built without a scratch file";
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.description(), rt::texts::kIndexWrite);
    EXPECT_EQ(e.subject(), none);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("RUNS.NTX")));
  rt::ntx::Builder small(6);
  for (const auto& [k, r] : entries) small.add(k, r);
  small.finish(dir.file("HELD.NTX"), "KEY", 0);
  EXPECT_TRUE(std::filesystem::exists(dir.file("HELD.NTX")));
  if (before) ::setenv("TMPDIR", saved.c_str(), 1);
  else ::unsetenv("TMPDIR");
}

// The sorted runs go to their scratch file through the file system the build was handed: a full
// disk there stops the build with "cannot write index" naming the scratch directory.
TEST(SortedBuild, AFullDiskUnderTheSortedRunsIsSaid) {
  struct FullDisk {
    FullDisk() { qbtest::disk().writeFault = [] { return ENOSPC; }; }
    ~FullDisk() { qbtest::disk().writeFault = nullptr; }
  };
  const Entries entries = sortedEntries(50, 1);
  std::string said;
  try {
    const FullDisk full;
    rt::ntx::Builder b(6, 10 * (6 + 4), qbtest::disk());
    for (const auto& [k, r] : entries) b.add(k, r);
    ADD_FAILURE() << "the runs were written on a full disk";
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.description(), rt::texts::kIndexWrite);
    said = e.subject();
  }
  EXPECT_TRUE(!said.empty() && std::filesystem::is_directory(said)) << said;
}

}  // namespace
}  // namespace qbtest
