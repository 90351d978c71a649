// The record numbers of a key range in one walk: the same as a seek and next() steps give, for
// ranges at the start, the middle and the end of the index, ranges with no entry, trees built whole
// or grown by inserts, shared and exclusive opens, pages cached or not; damage reported, never a
// crash or an endless walk.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <random>

#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "tests/runtime/ntx/ntx_fixture.h"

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

class PrefixWalk : public testing::TestWithParam<Shape> {};

TEST_P(PrefixWalk, GivesWhatASeekAndItsStepsGive) {
  const Shape& shape = GetParam();
  TempDir dir;
  const std::string path = dir.file("P.NTX");
  auto all = entries();
  if (shape.grown) {
    buildIndex(path, 8, {});
    std::shuffle(all.begin(), all.end(), std::mt19937(11));
    rt::ntx::Index ix(path, false);
    for (const auto& [k, r] : all) ix.insert(k, r);
    ix.flush();
  } else {
    buildIndex(path, 8, all);
  }
  rt::ntx::Index ix(path, shape.shared, shape.access);
  if (shape.warm) walkForward(ix);
  for (const char* prefix : kPrefixes) {
    SCOPED_TRACE(prefix);
    std::vector<uint32_t> got{12345};  // replaced, not added to
    ix.recnosWithPrefix(prefix, got);
    EXPECT_EQ(got, stepped(ix, prefix));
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

// An exclusive open's changes not yet written are in the walk.
TEST(PrefixWalkChanges, SeesUnwrittenChangesOfItsOwnOpen) {
  TempDir dir;
  const std::string path = dir.file("C.NTX");
  buildIndex(path, 8, entries());
  rt::ntx::Index ix(path, false);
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
  rt::ntx::Index reader(path, true, rt::ntx::PageAccess::ReadAhead);
  rt::ntx::Index writer(path, true);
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
      rt::ntx::Index ix(path, shared, way == 2 ? rt::ntx::PageAccess::ReadAhead : rt::ntx::PageAccess::Mapped);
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
                         [](const testing::TestParamInfo<Damage>& info) {
                           std::string n;
                           for (char c : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return n;
                         });

}  // namespace
}  // namespace qbtest
