// Which header changes go into the map word by word, and in what order: the marks on before any
// other word and off after every other one, one word besides the count at most, the pending mark
// alone; anything else is written whole.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/ntx/format.h"
#include "runtime/ntx/journal.h"
#include "runtime/ntx/sequencelock.h"
#include "tests/support/casename.h"

namespace {

using rt::ntx::kHeaderWord;

// A header page as a change leaves it.
struct Side {
  uint16_t version = 41;
  uint32_t root = 5 * 1024;
  uint32_t freePage = 0;
  bool counted = true;  // the count of entries kept for the version
  uint32_t entries = 300;
  bool unsynced = false;
  bool busy = false;
  bool pending = false;
};

std::string page(const Side& s) {
  rt::ntx::Header h = rt::ntx::newHeader("NUMERO", 10, 0);
  h.version = s.version;
  h.root = s.root;
  h.freePage = s.freePage;
  h.counted = s.counted;
  h.entries = s.entries;
  if (s.unsynced) h.unsynced.assign(rt::ntx::kUnsyncedSize, 'u');
  std::string p = rt::ntx::encodeHeader(h);
  if (s.busy) std::memcpy(p.data() + rt::ntx::kBusyAt, rt::ntx::kBusyMark, 4);
  if (s.pending) std::memcpy(p.data() + rt::ntx::kPendingAt, rt::ntx::kPendingMark, 4);
  return p;
}

// A change of a header: the page before and after, the words stored in their order (byte offsets),
// or none: written whole.
struct StoreCase {
  const char* name;
  Side was, now;
  std::vector<size_t> order;
  bool whole = false;
};

constexpr size_t kMarks = rt::ntx::kBusyAt, kCount = rt::ntx::kEntriesAt;

const StoreCase kCases[] = {
    {"the mark on the header as it is", {}, {.busy = true}, {kMarks}},
    {"the mark with a new version not yet counted: the mark first", {},
     {.version = 42, .counted = false, .busy = true}, {kMarks, 0, kCount}},
    {"the count and the mark off: the mark last", {.version = 42, .counted = false, .busy = true},
     {.version = 42, .entries = 301}, {kCount, kMarks}},
    {"a new root and version, then the mark off", {.busy = true}, {.version = 42, .root = 9 * 1024, .entries = 301},
     {0, kCount, kMarks}},
    {"the marks of a journalled change on alone", {}, {.busy = true, .pending = true}, {kMarks}},
    {"the pending mark off with the new header", {.busy = true, .pending = true},
     {.version = 42, .counted = false, .busy = true}, {}, true},
    {"the pending mark off alone", {.busy = true, .pending = true}, {.busy = true}, {kMarks}},
    {"the version and the free page: two words", {.busy = true},
     {.version = 42, .freePage = 7 * 1024, .counted = false, .busy = true}, {}, true},
    {"a new version on a header unmarked before and after", {}, {.version = 42, .entries = 301}, {}, true},
    {"the unsynced mark: two words", {}, {.unsynced = true}, {}, true},
    {"nothing changed", {.busy = true}, {.busy = true}, {}},
};

class HeaderStores : public testing::TestWithParam<StoreCase> {};

TEST_P(HeaderStores, TheWordsOfAChangeAreStoredInTheOrderReadersNeedOrItIsWrittenWhole) {
  const StoreCase& c = GetParam();
  const std::string was = page(c.was), now = page(c.now);
  size_t words[3];
  const int count = rt::ntx::headerStoreOrder(reinterpret_cast<const unsigned char*>(was.data()),
                                              reinterpret_cast<const unsigned char*>(now.data()), words);
  if (c.whole) {
    EXPECT_EQ(count, -1);
    return;
  }
  ASSERT_EQ(count, static_cast<int>(c.order.size()));
  // Stored in that order over the old page, the words make the new one.
  std::string stored = was;
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(words[i] * kHeaderWord, c.order[i]) << i;
    stored.replace(words[i] * kHeaderWord, kHeaderWord, now, words[i] * kHeaderWord, kHeaderWord);
  }
  EXPECT_EQ(stored, now);
}

INSTANTIATE_TEST_SUITE_P(Changes, HeaderStores, testing::ValuesIn(kCases), qbtest::CaseName());

}  // namespace
