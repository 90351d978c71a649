// The record numbers of a key range in one walk: the same as a seek and next() steps give, for
// ranges at the start, the middle and the end of the index, ranges with no entry, ranges between
// two keys, trees built whole or grown by inserts, shared and exclusive opens, pages cached or
// not; damage reported, never a crash or an endless walk. The span of a range's record numbers:
// the least and the greatest of them, also for one key met many times; and their count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <tuple>

#include "tests/support/testdisk.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "tests/runtime/ntx/ntx_fixture.h"
#include "tests/support/casename.h"

namespace qbtest {
namespace {

// Keys "dddd-nnn": 40 days of up to 120 entries, some days without any.
std::vector<std::pair<std::string, uint32_t>> entries() {
  std::vector<std::pair<std::string, uint32_t>> out;
  char key[24];
  uint32_t recno = 0;
  for (int day = 1000; day < 1040; ++day) {
    if (day % 10 == 3) continue;
    for (int n = 0; n < 120; n += 1 + day % 3) {
      std::snprintf(key, sizeof key, "%04d-%03d", day, n);
      out.emplace_back(key, ++recno * 37 % 9973);
    }
  }
  return out;
}

// The record numbers of the range by a seek and next() steps.
std::vector<uint32_t> stepped(rt::ntx::Index& ix, const std::string& prefix) {
  const std::string p = prefix.substr(0, ix.keySize());
  std::vector<uint32_t> out;
  for (auto e = ix.seek(p); e && e->key.compare(0, p.size(), p) == 0; e = ix.next(*e)) out.push_back(e->recno);
  return out;
}

// The record numbers of the entries whose first bytes lie from `low` to `high`, by first() and
// next() steps over the whole index.
std::vector<uint32_t> steppedBetween(rt::ntx::Index& ix, std::string low, std::string high) {
  low = low.substr(0, std::min(low.size(), ix.keySize()));
  high = high.substr(0, std::min(high.size(), ix.keySize()));
  std::vector<uint32_t> out;
  for (const auto& [key, recno] : walkForward(ix))
    if (key.compare(0, low.size(), low) >= 0 && key.compare(0, high.size(), high) <= 0) out.push_back(recno);
  return out;
}

// The span recnoSpan() must give for those record numbers.
std::optional<std::pair<uint32_t, uint32_t>> spanOf(const std::vector<uint32_t>& recnos) {
  if (recnos.empty()) return std::nullopt;
  const auto [least, greatest] = std::minmax_element(recnos.begin(), recnos.end());
  return std::make_pair(*least, *greatest);
}

// Ranges from a first to a last key: over the whole index, across days and pages, one day, a day
// without entries, none (the last before the first), from before every key, to after every key.
const std::pair<const char*, const char*> kRanges[] = {
    {"1000", "1039"}, {"1016-100", "1018-005"}, {"1020", "1020"}, {"1003", "1003"},
    {"1017", "1016"}, {"0", "1000-004"}, {"1039-110", "9"},   {"1001-7", "1002-1"},
};

const char* const kPrefixes[] = {
    "",              // the whole index
    "1000",          // the first day: the start of the index
    "1000-000",      // the very first entry
    "1039",          // the last day: the end of the index
    "1039-11",       // a few entries at the very end
    "1017",          // a day in the middle, over several pages
    "1017-05",       // a few entries inside a page
    "1003",          // a day without entries
    "0999",          // before every key
    "2000",          // after every key
    "1017-050 more", // longer than the key: cut to it
};

struct Shape {
  const char* name;
  bool grown;   // inserted one by one in a random order (entries in inner pages too), else built whole
  bool shared;
  bool warm;    // pages cached by a walk before
  rt::ntx::PageAccess access = rt::ntx::PageAccess::Mapped;
};

void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

// The count and the least and greatest record number of `recnos` (0 and 0 when none), and as
// tallyBetween() gives them.
std::tuple<uint64_t, uint32_t, uint32_t> tallyOf(const std::vector<uint32_t>& recnos) {
  const auto span = spanOf(recnos).value_or(std::make_pair(0u, 0u));
  return {recnos.size(), span.first, span.second};
}
std::tuple<uint64_t, uint32_t, uint32_t> tallied(rt::ntx::Index& ix, std::string_view low, std::string_view high) {
  const rt::ntx::Index::Tally t = ix.tallyBetween(low, high);
  return {t.count, t.least, t.greatest};
}

class PrefixWalk : public testing::TestWithParam<Shape> {};

TEST_P(PrefixWalk, GivesWhatASeekAndItsStepsGive) {
  const Shape& shape = GetParam();
  TempDir dir;
  const std::string path = dir.file("P.NTX");
  auto all = entries();
  if (shape.grown) {
    buildIndex(path, 8, {});
    std::shuffle(all.begin(), all.end(), std::mt19937(11));
    rt::ntx::Index ix(path, false, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
    for (const auto& [k, r] : all) ix.insert(k, r);
    ix.flush();
  } else {
    buildIndex(path, 8, all);
  }
  rt::ntx::Index ix(path, shape.shared, shape.access, -1, qbtest::disk());
  if (shape.warm) walkForward(ix);
  for (const char* prefix : kPrefixes) {
    SCOPED_TRACE(prefix);
    std::vector<uint32_t> got{12345};  // replaced, not added to
    ix.recnosWithPrefix(prefix, got);
    EXPECT_EQ(got, stepped(ix, prefix));
    EXPECT_EQ(ix.recnoSpan(prefix, prefix), spanOf(got));
    EXPECT_EQ(ix.countBetween(prefix, prefix), got.size());
    EXPECT_EQ(tallied(ix, prefix, prefix), tallyOf(got));
  }
  for (const auto& [low, high] : kRanges) {
    SCOPED_TRACE(std::string(low) + " to " + high);
    std::vector<uint32_t> got{12345};
    ix.recnosBetween(low, high, got);
    EXPECT_EQ(got, steppedBetween(ix, low, high));
    EXPECT_EQ(ix.recnoSpan(low, high), spanOf(got));
    EXPECT_EQ(ix.countBetween(low, high), got.size());
    EXPECT_EQ(tallied(ix, low, high), tallyOf(got));
  }
  std::vector<uint32_t> got;
  ix.recnosWithPrefix("1017", got);
  EXPECT_GT(got.size(), 60u);
  ix.recnosWithPrefix("1003", got);
  EXPECT_TRUE(got.empty());
}

INSTANTIATE_TEST_SUITE_P(Shapes, PrefixWalk,
                         testing::Values(Shape{"builtShared", false, true, false}, Shape{"builtExclusive", false, false, false},
                                         Shape{"builtWarm", false, true, true}, Shape{"grownShared", true, true, false},
                                         Shape{"grownExclusiveWarm", true, false, true},
                                         Shape{"builtReadAhead", false, true, false, rt::ntx::PageAccess::ReadAhead},
                                         Shape{"grownReadAhead", true, true, false, rt::ntx::PageAccess::ReadAhead},
                                         Shape{"grownReadAheadWarm", true, true, true, rt::ntx::PageAccess::ReadAhead}),
                         [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

// One whole key met many times, over several pages, inserted in any order: its first and its last
// entry give the least and the greatest of its record numbers; a key not there gives none.
TEST(PrefixWalkSpan, OneKeyMetManyTimesSpansItsRecords) {
  TempDir dir;
  const std::string path = dir.file("S.NTX");
  auto all = entries();
  std::vector<uint32_t> same;
  for (uint32_t n = 0; n < 400; ++n) same.push_back(20000 + (n * 7919) % 5000);
  for (const uint32_t r : same) all.emplace_back("1017-999", r);
  for (const bool grown : {false, true}) {
    SCOPED_TRACE(grown ? "grown" : "built");
    if (grown) {
      buildIndex(path, 8, {});
      std::shuffle(all.begin(), all.end(), std::mt19937(5));
      rt::ntx::Index ix(path, false, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
      for (const auto& [k, r] : all) ix.insert(k, r);
      ix.flush();
    } else {
      std::sort(all.begin(), all.end());
      buildIndex(path, 8, all);
    }
    rt::ntx::Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
    EXPECT_EQ(ix.recnoSpan("1017-999", "1017-999"), spanOf(same));
    EXPECT_EQ(ix.recnoSpan("1017-998", "1017-998"), std::nullopt);
    EXPECT_EQ(ix.recnoSpan("1017-006", "1017-006"), spanOf(steppedBetween(ix, "1017-006", "1017-006")));
  }
}

// An exclusive open's changes not yet written are in the walk.
TEST(PrefixWalkChanges, SeesUnwrittenChangesOfItsOwnOpen) {
  TempDir dir;
  const std::string path = dir.file("C.NTX");
  buildIndex(path, 8, entries());
  rt::ntx::Index ix(path, false, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
  ix.insert("1003-001", 50001);
  ix.insert("1003-000", 50000);
  ASSERT_TRUE(ix.remove("1017-000", stepped(ix, "1017-000").at(0)));
  std::vector<uint32_t> got;
  ix.recnosWithPrefix("1003", got);
  EXPECT_EQ(got, (std::vector<uint32_t>{50000, 50001}));
  ix.recnosWithPrefix("1017", got);
  EXPECT_EQ(got, stepped(ix, "1017"));
}

// What another open changed between two walks is in the second: nothing read ahead outlives a walk.
TEST(PrefixWalkChanges, AReadAheadOpenSeesAnotherOpensChangesAtItsNextWalk) {
  TempDir dir;
  const std::string path = dir.file("R.NTX");
  buildIndex(path, 8, entries());
  rt::ntx::Index reader(path, true, rt::ntx::PageAccess::ReadAhead, -1, qbtest::disk());
  rt::ntx::Index writer(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
  std::vector<uint32_t> before, after;
  reader.recnosWithPrefix("1017", before);
  for (int n = 0; n < 200; ++n) writer.insert("1017-" + std::to_string(500 + n), 60000 + n);  // pages split
  ASSERT_TRUE(writer.remove("1017-000", before.at(0)));
  reader.recnosWithPrefix("1017", after);
  EXPECT_EQ(after, stepped(writer, "1017"));
  EXPECT_EQ(after.size(), before.size() + 199);
}

using Bytes = std::string;
Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
void writeFile(const std::string& path, const Bytes& b) { std::ofstream(path, std::ios::binary | std::ios::trunc) << b; }
unsigned get16(const Bytes& b, size_t at) { return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8); }
uint32_t get32(const Bytes& b, size_t at) { return get16(b, at) | (uint32_t{get16(b, at + 2)} << 16); }
void put16(Bytes& b, size_t at, unsigned v) { b[at] = char(v & 0xFF); b[at + 1] = char(v >> 8); }
void put32(Bytes& b, size_t at, uint32_t v) { put16(b, at, v & 0xFFFF); put16(b, at + 2, v >> 16); }
// The file offset of slot i of the page at `page`.
size_t slotAt(const Bytes& b, uint32_t page, unsigned i) { return page + get16(b, page + 2 + 2 * i); }

struct Damage {
  const char* name;
  std::function<void(Bytes&)> apply;
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

const Damage kDamages[] = {
    {"every child is the root", [](Bytes& b) {
       const uint32_t root = get32(b, 4);
       for (unsigned i = 0; i <= get16(b, root); ++i) put32(b, slotAt(b, root, i), root);
     }},
    {"two children are one page", [](Bytes& b) {
       const uint32_t root = get32(b, 4);
       put32(b, slotAt(b, root, 1), get32(b, slotAt(b, root, 0)));
     }},
    {"a leaf's count above the maximum", [](Bytes& b) {
       const uint32_t root = get32(b, 4);
       put16(b, get32(b, slotAt(b, root, 0)), 0x7FFF);
     }},
    {"a slot outside its page", [](Bytes& b) {
       const uint32_t root = get32(b, 4);
       const uint32_t leaf = get32(b, slotAt(b, root, 0));
       put16(b, leaf + 2 + 2 * 3, 1020);
     }},
    {"a leaf with an inner slot", [](Bytes& b) {
       const uint32_t root = get32(b, 4);
       const uint32_t leaf = get32(b, slotAt(b, root, 0));
       put32(b, slotAt(b, leaf, 2), root);
     }},
    {"an inner page with a leaf's slot", [](Bytes& b) {
       const uint32_t root = get32(b, 4);
       put32(b, slotAt(b, root, 1), 0);
     }},
    {"the file cut short", [](Bytes& b) { b.resize(b.size() - 3 * 1024 - 100); }},
    {"a child outside the file", [](Bytes& b) {
       const uint32_t root = get32(b, 4);
       put32(b, slotAt(b, root, 1), 0x7FFFFC00);
     }},
};

class PrefixWalkDamage : public testing::TestWithParam<Damage> {};

TEST_P(PrefixWalkDamage, IsReportedNeverACrashOrLoop) {
  TempDir dir;
  const std::string path = dir.file("D.NTX");
  buildIndex(path, 8, entries());
  Bytes b = readFile(path);
  GetParam().apply(b);
  for (int way = 0; way < 3; ++way) {
    const bool shared = way != 1;
    SCOPED_TRACE(way == 0 ? "shared" : way == 1 ? "exclusive" : "read ahead");
    writeFile(path, b);
    bool reported = false;
    try {
      rt::ntx::Index ix(path, shared, way == 2 ? rt::ntx::PageAccess::ReadAhead : rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
      std::vector<uint32_t> got;
      ix.recnosWithPrefix("", got);
    } catch (const rt::Error& e) {
      reported = true;
      EXPECT_TRUE(e.description() == rt::texts::kIndexDamaged || e.description() == rt::texts::kIndexOpen) << e.what();
    }
    EXPECT_TRUE(reported);
  }
}

INSTANTIATE_TEST_SUITE_P(Damages, PrefixWalkDamage, testing::ValuesIn(kDamages),
                         qbtest::CaseName());

}  // namespace
}  // namespace qbtest
