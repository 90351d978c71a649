// Keys are compared eight bytes at a time, in as many words as the width takes (the last one
// overlapping the word before it): for keys of every width that differ in any word, a sound file is
// read as it is, a seek of a prefix of any length comes to the first entry that begins with it,
// and a leaf with two entries out of order (their keys, or the record numbers of one key) is said
// damaged by the look-up that reads it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/ntx/index.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "tests/runtime/ntx/filebytes.h"
#include "tests/runtime/ntx/ntx_fixture.h"

namespace qbtest {
namespace {

struct Width {
  size_t keySize;
  size_t digitsAt;  // where the four digits that tell the keys apart lie in the key
};

void PrintTo(const Width& w, std::ostream* os) { *os << w.keySize << " bytes, digits at " << w.digitsAt; }

const Width kWidths[] = {{8, 4}, {12, 0}, {12, 8}, {16, 6}, {17, 13}, {17, 9}, {23, 2},
                         {24, 20}, {25, 21}, {25, 3}, {32, 28}, {33, 29}, {40, 36}};

// Key n: letters but for the four digits of n at `digitsAt`.
std::string keyOf(const Width& w, int n) {
  std::string k(w.keySize, 'A');
  const std::string digits = std::to_string(10000 + n).substr(1);
  k.replace(w.digitsAt, 4, digits);
  return k;
}

// The leftmost leaf of the tree.
uint32_t firstLeaf(const Bytes& b) {
  uint32_t off = root(b);
  while (childOf(b, off, 0) != 0) off = childOf(b, off, 0);
  return off;
}

void exchangeSlots(Bytes& b, uint32_t page, size_t i, size_t j) {
  std::swap(b[page + 2 + 2 * i], b[page + 2 + 2 * j]);
  std::swap(b[page + 2 + 2 * i + 1], b[page + 2 + 2 * j + 1]);
}

class KeyWidthOrder : public testing::TestWithParam<Width> {};

TEST_P(KeyWidthOrder, ASoundLeafIsReadAndOneOutOfOrderIsDamage) {
  const Width& w = GetParam();
  TempDir dir;
  const std::string path = dir.file("WIDTH.NTX");
  // Every key twice: key n for records 2n + 1 and 2n + 2.
  std::vector<std::pair<std::string, uint32_t>> entries;
  for (int n = 0; n < 1500; ++n)
    for (uint32_t r : {2 * n + 1u, 2 * n + 2u}) entries.emplace_back(keyOf(w, n), r);
  buildIndex(path, w.keySize, entries);
  const Bytes sound = readFile(path);
  ASSERT_NE(childOf(sound, root(sound), 0), 0u) << "two levels or more";
  {
    rt::ntx::Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
    for (int n = 0; n < 1500; n += 7) {
      const std::optional<rt::ntx::Entry> e = ix.seek(keyOf(w, n));
      ASSERT_TRUE(e) << n;
      EXPECT_EQ(e->key, keyOf(w, n));
      EXPECT_EQ(e->recno, 2u * n + 1);
    }
  }
  // The first leaf holds key 0 (records 1, 2) and key 1 (records 3, 4) in its slots 0 to 3.
  struct Disorder {
    const char* name;
    size_t i, j;
  };
  for (const Disorder d : {Disorder{"two keys", 1, 2}, Disorder{"the record numbers of one key", 2, 3}}) {
    SCOPED_TRACE(d.name);
    Bytes b = sound;
    exchangeSlots(b, firstLeaf(b), d.i, d.j);
    writeFile(path, b);
    rt::ntx::Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
    try {
      ix.seek(keyOf(w, 1));
      ADD_FAILURE() << "a leaf out of order read without a word";
    } catch (const rt::Error& e) {
      EXPECT_EQ(e.description(), rt::texts::kIndexDamaged);
    }
  }
}

TEST_P(KeyWidthOrder, ASeekOfAPrefixOfAnyLengthComesToItsFirstEntry) {
  const Width& w = GetParam();
  TempDir dir;
  const std::string path = dir.file("WIDTH.NTX");
  std::vector<std::pair<std::string, uint32_t>> entries;  // in key order, as the model
  for (int n = 0; n < 1500; n += 3)
    for (uint32_t r : {2 * n + 1u, 2 * n + 2u}) entries.emplace_back(keyOf(w, n), r);
  buildIndex(path, w.keySize, entries);
  rt::ntx::Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
  for (int n : {0, 1, 2, 3, 700, 701, 1499, 1500}) {
    // The key of n, and the same with its last byte put past every other
    std::string later = keyOf(w, n);
    later.back() = '\x7f';
    for (const std::string& of : {keyOf(w, n), later}) {
      for (size_t len = 1; len <= w.keySize; ++len) {
        const std::string prefix = of.substr(0, len);
        std::optional<std::pair<std::string, uint32_t>> first;
        for (const auto& e : entries)
          if (e.first.compare(0, len, prefix) == 0) {
            first = e;
            break;
          }
        const std::optional<rt::ntx::Entry> e = ix.seek(prefix);
        ASSERT_EQ(e.has_value(), first.has_value()) << n << " cut to " << len;
        if (e) {
          EXPECT_EQ(e->key, first->first) << n << " cut to " << len;
          EXPECT_EQ(e->recno, first->second) << n << " cut to " << len;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, KeyWidthOrder, testing::ValuesIn(kWidths));

}  // namespace
}  // namespace qbtest
