// Several entries looked up in one read of the tree: for a table of cases (entries present, absent,
// a present key with another record, every first and last entry of a page, an empty index, the
// entries given out of order and twice, in order with absent keys between them) the answers are
// those of one contains() each, in the order asked, for a shared open read from the map or read
// ahead and for an exclusive open.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/testdisk.h"
#include "runtime/ntx/index.h"
#include "tests/runtime/ntx/ntx_fixture.h"

namespace qbtest {
namespace {

constexpr size_t kKeySize = 8;
constexpr uint32_t kEntries = 3000;  // three levels of pages

std::string keyOf(uint32_t n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08u", n);
  return buf;
}

// The index's entries: keys 2, 4, 6 … with record numbers 1, 2, 3 …
std::vector<std::pair<std::string, uint32_t>> evenKeys() {
  std::vector<std::pair<std::string, uint32_t>> out;
  for (uint32_t i = 1; i <= kEntries; ++i) out.emplace_back(keyOf(2 * i), i);
  return out;
}

struct Lookup {
  std::string key;
  uint32_t recno;
  bool present;
};

struct Case {
  const char* name;
  bool empty;  // the index holds no entry
  std::vector<Lookup> lookups;
};

std::vector<Case> cases() {
  std::vector<Lookup> every, absent, otherRecord, mixed, between;
  for (uint32_t i = 1; i <= kEntries; ++i) every.push_back({keyOf(2 * i), i, true});
  for (uint32_t i = 1; i <= kEntries; ++i) {  // ascending, within the leaves and across them
    between.push_back({keyOf(2 * i - 1), i, false});
    between.push_back({keyOf(2 * i), i, true});
    if (i % 3 == 0) between.push_back({keyOf(2 * i), i + 1, false});
  }
  for (uint32_t i = 0; i <= kEntries; i += 37) absent.push_back({keyOf(2 * i + 1), i, false});
  absent.push_back({keyOf(0), 1, false});
  absent.push_back({"99999999", kEntries, false});
  for (uint32_t i = 1; i <= kEntries; i += 53) {
    otherRecord.push_back({keyOf(2 * i), i + 1, false});
    otherRecord.push_back({keyOf(2 * i), i - 1, false});
  }
  for (uint32_t i = kEntries; i >= 1; i -= 97) {  // descending, each asked twice, absent ones between
    mixed.push_back({keyOf(2 * i), i, true});
    mixed.push_back({keyOf(2 * i - 1), i, false});
    mixed.push_back({keyOf(2 * i), i, true});
    if (i <= 97) break;
  }
  return {
      {"every entry: each page's first and last among them", false, every},
      {"keys between, before and after all", false, absent},
      {"a present key with another record", false, otherRecord},
      {"out of order, twice, absent between", false, mixed},
      {"in order, an absent key before each entry", false, between},
      {"nothing asked", false, {}},
      {"an empty index", true, {{keyOf(2), 1, false}, {"        ", 0, false}}},
  };
}

enum class Open { SharedMapped, SharedReadAhead, Exclusive };

TEST(ContainsEach, TellsEachEntryAsContainsDoes) {
  TempDir dir;
  const std::string full = dir.file("FULL.NTX"), empty = dir.file("EMPTY.NTX");
  buildIndex(full, kKeySize, evenKeys());
  buildIndex(empty, kKeySize, {});
  for (const Open open : {Open::SharedMapped, Open::SharedReadAhead, Open::Exclusive}) {
    const bool shared = open != Open::Exclusive;
    const auto access = open == Open::SharedReadAhead ? rt::ntx::PageAccess::ReadAhead : rt::ntx::PageAccess::Mapped;
    for (const Case& c : cases()) {
      SCOPED_TRACE(std::string(c.name) + (open == Open::SharedMapped ? ", shared mapped"
                                          : shared                   ? ", shared read ahead"
                                                                     : ", exclusive"));
      rt::ntx::Index ix(c.empty ? empty : full, shared, access, -1, qbtest::disk());
      std::string keys;
      std::vector<uint32_t> recnos;
      for (const Lookup& l : c.lookups) {
        keys += l.key;
        recnos.push_back(l.recno);
      }
      const std::vector<bool> found = ix.containsEach(keys, recnos);
      ASSERT_EQ(found.size(), c.lookups.size());
      for (size_t i = 0; i < c.lookups.size(); ++i) {
        const Lookup& l = c.lookups[i];
        EXPECT_EQ(found[i], l.present) << l.key << " " << l.recno;
        EXPECT_EQ(ix.contains(l.key, l.recno), l.present) << l.key << " " << l.recno;
      }
    }
  }
}

// The look-ups of one call read each page once, pages read ahead or not: the first reads no more
// pages than lie on the paths it walks, and the same look-ups again, in a tree nobody changed,
// find the upper pages in the cache and read only the leaves again.
TEST(ContainsEach, ReadsEachPageOnce) {
  TempDir dir;
  const std::string path = dir.file("FULL.NTX");
  buildIndex(path, kKeySize, evenKeys());
  std::string keys;
  std::vector<uint32_t> recnos;
  for (uint32_t i = kEntries; i > kEntries - 32; --i) {  // the newest 32, as an open checks them
    keys += keyOf(2 * i);
    recnos.push_back(i);
  }
  for (const auto access : {rt::ntx::PageAccess::Mapped, rt::ntx::PageAccess::ReadAhead}) {
    SCOPED_TRACE(access == rt::ntx::PageAccess::Mapped ? "mapped" : "read ahead");
    rt::ntx::Index ix(path, true, access, -1, qbtest::disk());
    rt::ntx::PageReads reads;
    ix.countReads(&reads);
    const uint64_t before = reads.pages;
    const std::vector<bool> found = ix.containsEach(keys, recnos);
    EXPECT_EQ(found, std::vector<bool>(32, true));
    EXPECT_LE(reads.pages - before, 5u);  // the path to the last leaf, and the leaf before it
    const uint64_t again = reads.pages;
    EXPECT_EQ(ix.containsEach(keys, recnos), found);
    EXPECT_LE(reads.pages - again, 2u);  // the two leaves
  }
}

}  // namespace
}  // namespace qbtest
