// The disk space an index sets aside ahead of a step's inserts: every insert may split a page on
// each level of the tree and add a root, and the journal may take every page the file has. A tree
// of a page or two is taken as deep as it has pages without a look at it; a deeper one has its
// depth read; an exclusive open counts the pages it holds in memory and has not written yet. A
// tree of one leaf with room for every insert has no journal set aside: each insert changes that
// page alone.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fs/filesystem.h"
#include "runtime/ntx/format.h"
#include "runtime/ntx/index.h"
#include "tests/runtime/ntx/filebytes.h"
#include "tests/runtime/ntx/ntx_fixture.h"

namespace qbtest {
namespace {

using Entries = std::vector<std::pair<std::string, uint32_t>>;

constexpr size_t kKeySize = 12;

// The test disk, remembering every reservation asked of it, and failing them when told to.
class ReservingDisk : public rt::fs::FileSystemWrapper {
 public:
  ReservingDisk() : FileSystemWrapper(qbtest::disk()) {}
  int reserveSpace(int fd, uint64_t from, uint64_t bytes, bool* held = nullptr) override {
    asked.push_back({from, bytes});
    if (fault) {
      if (held) *held = false;
      return fault;
    }
    return FileSystemWrapper::reserveSpace(fd, from, bytes, held);
  }
  struct Asked {
    uint64_t from, bytes;
  };
  std::vector<Asked> asked;
  int fault = 0;  // what every reservation meets (ENOSPC: a full disk); 0: none
};

Entries keys(uint32_t count, uint32_t first) {
  Entries e;
  for (uint32_t r = first; r < first + count; ++r) e.emplace_back("K" + std::to_string(10000000000 + r * 7919 % 100003), r);
  return e;
}

// The depth of the tree the file holds: the pages from the root down its first children.
uint64_t depthOf(const std::string& path) {
  const Bytes b = readFile(path);
  uint64_t depth = 1;
  for (uint32_t off = root(b); childOf(b, off, 0) != 0; off = childOf(b, off, 0)) ++depth;
  return depth;
}

uint64_t sizeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

struct ReserveCase {
  const char* name;
  uint32_t built;        // entries of the file as built
  bool shared;
  uint32_t addedBefore;  // entries an exclusive open adds (and holds in memory) before the reservation
  uint32_t inserts;      // the inserts the space is set aside for (more than a reservation ahead covers)
  uint64_t depth;        // the tree's depth when the space is set aside
};

const ReserveCase kCases[] = {
    {"OnePageShared", 10, true, 0, 100, 1},
    {"OnePageExclusive", 10, false, 0, 100, 1},
    {"ThreeLevelsShared", 6000, true, 0, 30, 3},
    {"ThreeLevelsExclusive", 6000, false, 0, 30, 3},
    {"ExclusiveGrownInMemoryPastTheFile", 10, false, 600, 40, 2},
};

class IndexReserve : public testing::TestWithParam<ReserveCase> {};

TEST_P(IndexReserve, EveryLevelOfTheTreeIsCovered) {
  const ReserveCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.file("R.NTX");
  buildIndex(path, kKeySize, keys(c.built, 1));
  const uint64_t onDisk = sizeOf(path);
  ReservingDisk files;
  {
    rt::ntx::Index ix(path, c.shared, rt::ntx::PageAccess::Mapped, -1, files);
    for (const auto& [key, recno] : keys(c.addedBefore, c.built + 1)) ix.insert(key, recno);
    ASSERT_EQ(sizeOf(path), onDisk) << "the added entries are held in memory";
    files.asked.clear();
    ASSERT_EQ(ix.reserve(c.inserts), 0);
  }
  EXPECT_EQ(depthOf(path), c.depth);  // as the close wrote it
  const uint64_t pages = uint64_t{c.inserts} * (c.depth + 1);
  uint64_t forFile = 0, forJournal = 0;
  for (const ReservingDisk::Asked& a : files.asked) {
    if (a.from == 0) forJournal = std::max(forJournal, a.bytes);  // the journal, written from its start
    else forFile = std::max(forFile, a.from + a.bytes);
  }
  EXPECT_GE(forFile, onDisk + pages * rt::ntx::kPageSize);
  EXPECT_GE(forJournal, std::min(pages, onDisk / rt::ntx::kPageSize) * (4 + rt::ntx::kPageSize));
}

INSTANTIATE_TEST_SUITE_P(Trees, IndexReserve, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ReserveCase>& i) { return std::string(i.param.name); });

struct OneLeafCase {
  const char* name;
  bool shared;
  uint32_t beyondRoom;  // inserts past those the leaf has room for
  bool journalled;      // the journal set aside (and then written by the inserts)
};

const OneLeafCase kOneLeafCases[] = {
    {"RoomForEveryInsertShared", true, 0, false},
    {"RoomForEveryInsertExclusive", false, 0, false},
    {"OneInsertTooManyShared", true, 1, true},
    {"OneInsertTooManyExclusive", false, 1, true},
};

class OneLeafReserve : public testing::TestWithParam<OneLeafCase> {};

// The file's space is asked for either way, so that a full disk still refuses the step before its
// first write; the journal only when the inserts may split the leaf, and then the inserts write it.
TEST_P(OneLeafReserve, TheJournalOnlyWhenTheLeafMaySplit) {
  const OneLeafCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.file("R.NTX");
  const std::string journal = dir.file("R.NTJ");
  constexpr uint32_t kBuilt = 10;
  buildIndex(path, kKeySize, keys(kBuilt, 1));
  ReservingDisk files;
  {
    rt::ntx::Index ix(path, c.shared, rt::ntx::PageAccess::Mapped, -1, files);
    const uint32_t inserts = static_cast<uint32_t>(ix.store().header().maxKeys) - kBuilt + c.beyondRoom;
    // A full disk is met at the reservation, before any write.
    files.fault = ENOSPC;
    EXPECT_EQ(ix.reserve(inserts), ENOSPC);
    files.fault = 0;
    files.asked.clear();
    ASSERT_EQ(ix.reserve(inserts), 0);
    bool forFile = false, forJournal = false;
    for (const ReservingDisk::Asked& a : files.asked) (a.from == 0 ? forJournal : forFile) = true;
    EXPECT_TRUE(forFile);
    EXPECT_EQ(forJournal, c.journalled);
    EXPECT_EQ(::access(journal.c_str(), F_OK) == 0, c.journalled) << "the journal opened";
    std::vector<rt::ntx::Entry> added;
    for (const auto& [key, recno] : keys(inserts, kBuilt + 1)) added.push_back({key, recno});
    ix.insertMany(added);
    ix.flush();
  }
  EXPECT_EQ(depthOf(path), c.journalled ? 2u : 1u);
  if (!c.journalled) EXPECT_NE(::access(journal.c_str(), F_OK), 0) << "no journal written";
}

INSTANTIATE_TEST_SUITE_P(Trees, OneLeafReserve, testing::ValuesIn(kOneLeafCases),
                         [](const testing::TestParamInfo<OneLeafCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace qbtest
