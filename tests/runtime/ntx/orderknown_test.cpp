// A look-up compares every entry of a page it searches in its bytes once per version of the tree:
// the look-ups after it, while the header shows no change, compare only the ends of the pages it
// found in order. Once another terminal's change is seen the pages are compared whole again: one
// put out of order since is refused even after good reads of the version before, and one changed
// in order gives its new entries.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/ntx/format.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "tests/runtime/ntx/filebytes.h"
#include "tests/runtime/ntx/ntx_fixture.h"
#include "tests/support/casename.h"

namespace qbtest {
namespace {

constexpr size_t kKeySize = 8;

// The bytes written over the file where it lies (its open maps see them at once).
void writeInPlace(const std::string& path, const Bytes& b) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.write(b.data(), static_cast<std::streamsize>(b.size()));
}
// The header's version moved on, as a change of another terminal moves it.
void newVersion(Bytes& b) {
  const uint16_t v = rt::ntx::getU16(at(b, 2));
  b[2] = static_cast<char>((v + 1) & 0xff);
  b[3] = static_cast<char>(((v + 1) >> 8) & 0xff);
}
// The record numbers and keys of entries i and i + 1 of a page exchanged.
void exchangeNeighbours(Bytes& b, uint32_t page, size_t i) {
  const size_t a = slotAt(b, page, i), c = slotAt(b, page, i + 1);
  for (size_t k = 4; k < 8 + kKeySize; ++k) std::swap(b[a + k], b[c + k]);
}

// The first page below the root and the first leaf below that: every look-up of the test goes
// through both.
uint32_t upperPage(const Bytes& b) { return childOf(b, root(b), 0); }
uint32_t firstLeaf(const Bytes& b) {
  uint32_t off = upperPage(b);
  while (childOf(b, off, 0) != 0) off = childOf(b, off, 0);
  return off;
}

struct Change {
  const char* name;
  // What happens to the file between the look-ups (`path`, its bytes as they are).
  std::function<void(const std::string& path, Bytes& b)> apply;
  bool refused;  // the look-ups after it say the file is damaged, else they find their entries
  bool adds;     // ... and the entry (third key of the leaf, record 999999) is there
};

const Change kChanges[] = {
    {"a leaf out of order with a new version",
     [](const std::string& path, Bytes& b) {
       exchangeNeighbours(b, firstLeaf(b), 3);
       newVersion(b);
       writeInPlace(path, b);
     },
     true, false},
    {"a page above the leaves out of order with a new version",
     [](const std::string& path, Bytes& b) {
       exchangeNeighbours(b, upperPage(b), 1);
       newVersion(b);
       writeInPlace(path, b);
     },
     true, false},
    {"an entry another open adds to the leaf",
     [](const std::string& path, Bytes& b) {
       rt::ntx::Index writer(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
       writer.insert(b.substr(slotAt(b, firstLeaf(b), 2) + 8, kKeySize), 999999);
     },
     false, true},
    {"nothing", [](const std::string&, Bytes&) {}, false, false},
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class OrderKnown : public testing::TestWithParam<Change> {};

TEST_P(OrderKnown, APageChangedSinceIsComparedWholeAgain) {
  const Change& change = GetParam();
  for (const bool plain : {false, true}) {
    SCOPED_TRACE(plain ? "plain reads" : "mapped");
    std::optional<qbtest::PlainReads> plainReads;
    if (plain) plainReads.emplace();
    TempDir dir;
    const std::string path = dir.file("KNOWN.NTX");
    std::vector<std::pair<std::string, uint32_t>> entries;
    for (uint32_t r = 1; r <= 6000; ++r) entries.emplace_back(std::to_string(10000000 + r * 7919 % 6007), r);
    buildIndex(path, kKeySize, entries);
    Bytes b = readFile(path);
    ASSERT_NE(childOf(b, upperPage(b), 0), 0u) << "three levels or more";
    const uint32_t leaf = firstLeaf(b);
    std::vector<std::string> keys;
    for (size_t i = 0; i < countOf(b, leaf); ++i) keys.push_back(b.substr(slotAt(b, leaf, i) + 8, kKeySize));
    const std::string added = keys[2];

    rt::ntx::Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
    // Twice at the one version: the second time the pages are known to be in order.
    for (int round = 0; round < 2; ++round)
      for (const std::string& key : keys) {
        const std::optional<rt::ntx::Entry> e = ix.seek(key);
        ASSERT_TRUE(e && e->key == key) << key;
      }
    change.apply(path, b);
    for (const std::string& key : keys) {
      try {
        const std::optional<rt::ntx::Entry> e = ix.seek(key);
        EXPECT_FALSE(change.refused) << "a page out of order searched without a word: " << key;
        EXPECT_TRUE(e && e->key == key) << key;
      } catch (const rt::Error& e) {
        EXPECT_TRUE(change.refused) << e.description();
        EXPECT_EQ(e.description(), rt::texts::kIndexDamaged);
      }
    }
    if (!change.refused) {
      EXPECT_EQ(ix.contains(added, 999999), change.adds);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, OrderKnown, testing::ValuesIn(kChanges),
                         qbtest::CaseName());

}  // namespace
}  // namespace qbtest
