// Damaged files: every corruption is reported as a damaged index on open or on first use; nothing
// crashes, nothing loops.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>

#include "runtime/fs/localfile.h"
#include "runtime/ntx/format.h"
#include "runtime/ntx/journal.h"
#include <cstring>
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "tests/support/testdisk.h"
#include "tests/runtime/ntx/ntx_fixture.h"
#include "tests/support/casename.h"

namespace qbtest {
namespace {

using Bytes = std::string;

Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
void writeFile(const std::string& path, const Bytes& b) { std::ofstream(path, std::ios::binary | std::ios::trunc) << b; }
void put16(Bytes& b, size_t at, unsigned v) { b[at] = char(v & 0xFF); b[at + 1] = char(v >> 8); }
void put32(Bytes& b, size_t at, uint32_t v) { put16(b, at, v & 0xFFFF); put16(b, at + 2, v >> 16); }
uint32_t get32(const Bytes& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}
unsigned get16(const Bytes& b, size_t at) { return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8); }

struct Corruption {
  const char* name;
  std::function<void(Bytes&)> apply;
};

// The file has a root over two or more levels; page offsets read from the header.
const Corruption kCorruptions[] = {
    {"bad signature", [](Bytes& b) { put16(b, 0, 0x0F03); }},
    {"root outside the file", [](Bytes& b) { put32(b, 4, static_cast<uint32_t>(b.size() + 1024)); }},
    {"root not page-aligned", [](Bytes& b) { put32(b, 4, get32(b, 4) + 7); }},
    {"root is the header", [](Bytes& b) { put32(b, 4, 0); }},
    {"key size zero", [](Bytes& b) { put16(b, 14, 0); put16(b, 12, 8); }},
    {"item size not key size + 8", [](Bytes& b) { put16(b, 12, get16(b, 14) + 9); }},
    {"maximum keys do not fit a page", [](Bytes& b) { put16(b, 18, 900); }},
    {"key text not terminated", [](Bytes& b) { for (size_t i = 22; i < 278; ++i) b[i] = 'X'; }},
    {"root count above the maximum", [](Bytes& b) { put16(b, get32(b, 4), 0x7FFF); }},
    {"slot offset outside the page", [](Bytes& b) { put16(b, get32(b, 4) + 2, 1020); }},
    {"child outside the file", [](Bytes& b) {
       uint32_t root = get32(b, 4);
       put32(b, root + get16(b, root + 2), 0x7FFFFC00);
     }},
    {"child not aligned", [](Bytes& b) {
       uint32_t root = get32(b, 4);
       put32(b, root + get16(b, root + 2), 1030);
     }},
    {"cycle: a child is the root", [](Bytes& b) {
       uint32_t root = get32(b, 4);
       for (unsigned i = 0; i <= get16(b, root); ++i) put32(b, root + get16(b, root + 2 + 2 * i), root);
     }},
    {"cycle below the root", [](Bytes& b) {
       uint32_t root = get32(b, 4);
       uint32_t child = get32(b, root + get16(b, root + 2));
       for (unsigned i = 0; i <= get16(b, child); ++i) put32(b, child + get16(b, child + 2 + 2 * i), root);
     }},
    {"truncated to the header", [](Bytes& b) { b.resize(1024); }},
    {"truncated inside a page", [](Bytes& b) { b.resize(b.size() - 700); }},
    {"empty file", [](Bytes& b) { b.clear(); }},
    {"every page zeros", [](Bytes& b) { std::fill(b.begin() + 1024, b.end(), '\0'); }},
};

void PrintTo(const Corruption& c, std::ostream* os) { *os << c.name; }

class DamageTest : public testing::TestWithParam<Corruption> {};

TEST_P(DamageTest, ReportedAsDamagedNeverACrashOrLoop) {
  TempDir dir;
  std::string path = dir.file("DAMAGED.NTX");
  std::vector<std::pair<std::string, uint32_t>> entries;
  for (uint32_t r = 1; r <= 3000; ++r) entries.emplace_back(std::to_string(r * 7919 % 3001), r);
  buildIndex(path, 8, entries);
  Bytes b = readFile(path);
  GetParam().apply(b);
  writeFile(path, b);
  // Shared: walks first, with the file mapped or read with plain reads (whose first look reads
  // the pages after the header with it). Exclusive: seeks first, which search pages the cache
  // lacks without decoding them.
  for (const char* mode : {"shared", "shared, plain reads", "exclusive"}) {
    SCOPED_TRACE(mode);
    const bool shared = mode[0] == 's';
    std::optional<qbtest::PlainReads> plain;
    if (std::strchr(mode, 'p')) plain.emplace();
    writeFile(path, b);
    bool reported = false;
    try {
      rt::ntx::Index ix(path, shared, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
      if (!shared)
        for (uint32_t r = 0; r < 3001; r += 7) ix.seek(std::to_string(r));
      walkForward(ix, 4000);
      walkBackward(ix, 4000);
      ix.seek("1");
      ix.insert("ZZZ", 9999);
      ix.remove("1", 1);
      ix.flush();
    } catch (const rt::Error& e) {
      reported = true;
      EXPECT_TRUE(e.description() == rt::texts::kIndexDamaged || e.description() == rt::texts::kIndexOpen) << e.what();
    }
    EXPECT_TRUE(reported);
  }
}

INSTANTIATE_TEST_SUITE_P(Corruptions, DamageTest, testing::ValuesIn(kCorruptions),
                         qbtest::CaseName());

TEST(Damage, MissingFileCannotBeOpened) {
  TempDir dir;
  try {
    rt::ntx::Index ix(dir.file("NONE.NTX"), true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
    FAIL();
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.description(), rt::texts::kIndexOpen);
  }
}

TEST(Damage, AFailedChangeLeavesTheTreeAsItWas) {
  TempDir dir;
  std::string path = dir.file("U.NTX");
  std::vector<std::pair<std::string, uint32_t>> entries;
  Model model;
  for (uint32_t r = 1; r <= 2000; ++r) {
    entries.emplace_back(std::to_string(r), r);
    std::string k = std::to_string(r);
    k.resize(8, ' ');
    model.emplace(k, r);
  }
  buildIndex(path, 8, entries);
  Bytes good = readFile(path);
  // Damage the last leaf only: inserting there fails, the rest of the file is untouched.
  Bytes b = good;
  uint32_t page = get32(b, 4);
  while (get32(b, page + get16(b, page + 2)) != 0) {
    unsigned count = get16(b, page);
    page = get32(b, page + get16(b, page + 2 + 2 * count));
  }
  put16(b, page, 0x7FFF);
  writeFile(path, b);
  rt::ntx::Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
  EXPECT_THROW(ix.insert("99999999", 5000), rt::Error);
  EXPECT_EQ(readFile(path), b);  // nothing written
  EXPECT_EQ(ix.seek("1       ")->recno, 1u);
}

// A removal that meets a damaged sibling while refilling a page fails as a whole: the pages it
// had already changed are restored, in an exclusive open (buffered) as in a shared one.
TEST(Damage, AFailureHalfwayThroughARemovalIsUndone) {
  for (bool shared : {true, false}) {
    TempDir dir;
    std::string path = dir.file("V.NTX");
    std::vector<std::pair<std::string, uint32_t>> entries;
    char key[8];
    for (uint32_t r = 1; r <= 200; ++r) {
      std::snprintf(key, sizeof key, "%04u", r);
      entries.emplace_back(key, r);
    }
    buildIndex(path, 4, entries);
    Bytes b = readFile(path);
    uint32_t root = get32(b, 4);
    uint32_t second = get32(b, root + get16(b, root + 2 + 2));  // the root's second child
    put16(b, second, 0x7FFF);
    writeFile(path, b);
    rt::ntx::Index ix(path, shared, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
    uint32_t failedAt = 0;
    for (uint32_t r = 1; r <= 66 && failedAt == 0; ++r) {
      std::snprintf(key, sizeof key, "%04u", r);
      try {
        ix.remove(key, r);
      } catch (const rt::Error& e) {
        EXPECT_EQ(e.description(), rt::texts::kIndexDamaged);
        failedAt = r;
      }
    }
    ASSERT_GT(failedAt, 1u) << shared;
    for (uint32_t r = 1; r <= 66; ++r) {
      std::snprintf(key, sizeof key, "%04u", r);
      EXPECT_EQ(ix.contains(key, r), r >= failedAt) << r << (shared ? " shared" : " exclusive");
    }
  }
}

}  // namespace
}  // namespace qbtest

namespace qbtest {
namespace {

// A writer killed in the middle of a change of several pages: the header still carries the mark
// and the pages are half new. The next open rolls back to the tree as it was, its header with a new
// version.
TEST(Damage, AChangeCutOffHalfwayIsRolledBackFromTheJournal) {
  TempDir dir;
  std::string path = dir.file("J.NTX");
  std::vector<std::pair<std::string, uint32_t>> entries;
  for (uint32_t i = 0; i < 2000; ++i) entries.emplace_back(std::to_string(10000 + i), i + 1);
  buildIndex(path, 5, entries);
  Model model(entries.begin(), entries.end());
  std::string before;
  {
    std::ifstream in(path, std::ios::binary);
    before.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(before.size(), 4 * rt::ntx::kPageSize);
  // what a writer does before overwriting pages 1 and 2 and adding page N: journal, then mark
  std::string header = before.substr(0, rt::ntx::kPageSize);
  std::string p1 = before.substr(rt::ntx::kPageSize, rt::ntx::kPageSize);
  std::string p2 = before.substr(2 * rt::ntx::kPageSize, rt::ntx::kPageSize);
  {
    rt::ntx::Journal j(path, qbtest::disk());
    ASSERT_TRUE(j.record(header, before.size(), {{1024, &p1}, {2048, &p2}}));
  }
  std::string torn = before;
  std::memcpy(torn.data() + rt::ntx::kPendingAt, rt::ntx::kPendingMark, 4);
  torn.replace(rt::ntx::kPageSize, rt::ntx::kPageSize, std::string(rt::ntx::kPageSize, '\x7f'));  // half written
  torn += std::string(rt::ntx::kPageSize, '\0');                                                   // a page added
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << torn;
  }
  for (bool shared : {true, false}) {
    rt::ntx::Index ix(path, shared, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
    std::vector<std::pair<std::string, uint32_t>> want(model.begin(), model.end());
    EXPECT_TRUE(walkForward(ix) == want);
  }
  std::ifstream in(path, std::ios::binary);
  std::string after(std::istreambuf_iterator<char>(in), {});
  expectRolledBack(after, before);
  expectHolds(path, model);
}

// A mark without a journal that checks is damage, reported as such.
TEST(Damage, AMarkWithoutAJournalIsDamage) {
  TempDir dir;
  std::string path = dir.file("K.NTX");
  buildIndex(path, 5, {{"10000", 1}});
  {
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(rt::ntx::kPendingAt);
    f.write(rt::ntx::kPendingMark, 4);
  }
  EXPECT_THROW(rt::ntx::Index(path, true), rt::Error);
}

}  // namespace
}  // namespace qbtest
