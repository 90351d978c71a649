// Keys written out of order into a sound file (two entries exchanged by hand, within a page or
// between pages of any level): a walk over the whole tree (as an open makes it) says the file is
// damaged, and a look-up that reads a page out of order says so too, so that it is never steered
// past the entry it looks for. Only an entry put where no look-up of its own passes (exchanged
// with its neighbour in key order on a page above it) is found by the walk alone.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <optional>

#include "runtime/fs/localfile.h"
#include "runtime/ntx/format.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "tests/runtime/ntx/filebytes.h"
#include "tests/runtime/ntx/ntx_fixture.h"
#include "tests/support/casename.h"

namespace qbtest {
namespace {

using Entries = std::vector<std::pair<std::string, uint32_t>>;

constexpr size_t kKeySize = 8;

// The leaf reached from `page` by child i, then always the first child.
uint32_t leafUnder(const Bytes& b, uint32_t page, size_t i) {
  uint32_t off = childOf(b, page, i);
  while (childOf(b, off, 0) != 0) off = childOf(b, off, 0);
  return off;
}
// The record numbers and keys of two slots exchanged, their children left in place.
void exchange(Bytes& b, size_t slotA, size_t slotB) {
  for (size_t i = 4; i < 8 + kKeySize; ++i) std::swap(b[slotA + i], b[slotB + i]);
}
// The slot offsets of two entries of one page exchanged: the page's keys out of order.
void exchangeSlots(Bytes& b, uint32_t page, size_t i, size_t j) {
  std::swap(b[page + 2 + 2 * i], b[page + 2 + 2 * j]);
  std::swap(b[page + 2 + 2 * i + 1], b[page + 2 + 2 * j + 1]);
}

struct Disorder {
  const char* name;
  std::function<void(Bytes&)> apply;
  bool everyLookUp = true;  // every look-up finds its entry or says the file is damaged
};

const Disorder kDisorders[] = {
    {"the first and last entries of a leaf", [](Bytes& b) {
       const uint32_t leaf = leafUnder(b, root(b), 1);
       exchangeSlots(b, leaf, 0, countOf(b, leaf) - 1);
     }},
    {"two neighbours in a leaf", [](Bytes& b) {
       const uint32_t leaf = leafUnder(b, root(b), 0);
       exchange(b, slotAt(b, leaf, 3), slotAt(b, leaf, 4));
     }},
    {"entries of two leaves", [](Bytes& b) {
       const uint32_t left = leafUnder(b, root(b), 0), right = leafUnder(b, root(b), 1);
       exchange(b, slotAt(b, left, 2), slotAt(b, right, 5));
     }},
    {"the last entry of a leaf and the entry above it", [](Bytes& b) {
       // The root's first entry lies between its first child's entries and its second's.
       uint32_t off = childOf(b, root(b), 0);
       while (childOf(b, off, 0) != 0) off = childOf(b, off, countOf(b, off));
       exchange(b, slotAt(b, off, countOf(b, off) - 1), slotAt(b, root(b), 0));
     },
     false},
    {"entries of two pages above the leaves", [](Bytes& b) {
       const uint32_t left = childOf(b, root(b), 0), right = childOf(b, root(b), 1);
       exchange(b, slotAt(b, left, 1), slotAt(b, right, 1));
     }},
};

void PrintTo(const Disorder& d, std::ostream* os) { *os << d.name; }

class KeyOrder : public testing::TestWithParam<Disorder> {};

TEST_P(KeyOrder, NoLookUpIsSteeredPastItsEntry) {
  TempDir dir;
  const std::string path = dir.file("ORDER.NTX");
  Entries entries;
  for (uint32_t r = 1; r <= 6000; ++r) entries.emplace_back(std::to_string(10000000 + r * 7919 % 6007), r);
  buildIndex(path, kKeySize, entries);
  Bytes b = readFile(path);
  ASSERT_NE(childOf(b, childOf(b, root(b), 0), 0), 0u) << "three levels or more";
  GetParam().apply(b);
  // Mapped and shared (upper pages decoded, leaves searched in their bytes), with plain reads,
  // and exclusive (every page searched in its bytes until it is decoded).
  for (const char* mode : {"shared", "shared, plain reads", "exclusive"}) {
    SCOPED_TRACE(mode);
    const bool shared = mode[0] == 's';
    std::optional<qbtest::PlainReads> plain;
    if (std::strchr(mode, 'p')) plain.emplace();
    writeFile(path, b);
    rt::ntx::Index ix(path, shared, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
    int refused = 0;
    auto damaged = [&](const rt::Error& e) {
      EXPECT_EQ(e.description(), rt::texts::kIndexDamaged);
      ++refused;
    };
    for (const auto& [key, recno] : entries) {
      try {
        const std::optional<rt::ntx::Entry> e = ix.seek(key);
        if (GetParam().everyLookUp) ASSERT_TRUE(e && e->key == key) << "seek of " << key;
      } catch (const rt::Error& e) {
        damaged(e);
      }
      try {
        const bool held = ix.contains(key, recno);
        if (GetParam().everyLookUp) ASSERT_TRUE(held) << key << " " << recno;
      } catch (const rt::Error& e) {
        damaged(e);
      }
    }
    EXPECT_GT(refused, 0);
    try {
      ix.countBetween({}, std::string(kKeySize, '\xff'));
      ADD_FAILURE() << "the whole tree walked without a word";
    } catch (const rt::Error& e) {
      damaged(e);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Exchanges, KeyOrder, testing::ValuesIn(kDisorders),
                         qbtest::CaseName());

}  // namespace
}  // namespace qbtest
