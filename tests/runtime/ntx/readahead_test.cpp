// A walk over an index read ahead in plain reads (no map), each read taking more of the file than
// the one before and the last one kept beside it: counts and record numbers of ranges of every
// length, from anywhere in a file of many reads, are those of the entries the file holds, and a
// walk that begins elsewhere after another reads afresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "runtime/ntx/index.h"
#include "tests/runtime/ntx/ntx_fixture.h"

namespace qbtest {
namespace {

constexpr size_t kKeySize = 12;
constexpr uint32_t kEntries = 60000;  // some 1.5 MB of pages: a walk over it takes many reads

std::string keyOf(uint32_t i) { return "K" + std::to_string(10000000000 + i); }

struct Range {
  const char* name;
  uint32_t first, last;  // the entries of the range, by their place in key order
};

const Range kRanges[] = {
    {"OneEntry", 30000, 30000},
    {"OneLeaf", 100, 120},
    {"AFewReads", 2000, 9000},
    {"FromTheFirst", 0, 25000},
    {"ToTheLast", 41000, kEntries - 1},
    {"Whole", 0, kEntries - 1},
};

TEST(ReadAhead, EveryRangeGetsTheEntriesTheFileHolds) {
  TempDir dir;
  const std::string path = dir.file("AHEAD.NTX");
  std::vector<std::pair<std::string, uint32_t>> entries;
  for (uint32_t i = 0; i < kEntries; ++i) entries.emplace_back(keyOf(i), i * 7919 % kEntries + 1);
  buildIndex(path, kKeySize, entries);
  for (const bool shared : {true, false}) {
    SCOPED_TRACE(shared ? "shared" : "exclusive");
    // one open for every range, each walk after the others
    rt::ntx::Index ix(path, shared, rt::ntx::PageAccess::ReadAhead, -1, qbtest::disk());
    for (const Range& r : kRanges) {
      SCOPED_TRACE(r.name);
      const std::string low = keyOf(r.first), high = keyOf(r.last);
      EXPECT_EQ(ix.countBetween(low, high), r.last - r.first + 1);
      std::vector<uint32_t> got;
      ix.recnosBetween(low, high, got);
      std::vector<uint32_t> want;
      for (uint32_t i = r.first; i <= r.last; ++i) want.push_back(entries[i].second);
      EXPECT_TRUE(got == want);
    }
  }
}

}  // namespace
}  // namespace qbtest
