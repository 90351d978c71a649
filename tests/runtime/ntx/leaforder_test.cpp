// The order of a leaf's entries as a walk checks it in the file's bytes, for keys longer than a
// machine word: two neighbours that differ only past their eighth key byte, or only in their
// record numbers, put out of order make a count over the leaf say the file is damaged; in order,
// every entry counts.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runtime/ntx/format.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "tests/runtime/ntx/filebytes.h"
#include "tests/runtime/ntx/ntx_fixture.h"

namespace qbtest {
namespace {

using Entries = std::vector<std::pair<std::string, uint32_t>>;

constexpr size_t kKeySize = 12;

struct LeafCase {
  const char* name;
  Entries entries;  // enough for two levels: the leaves lie below the root
  size_t from, to;  // bytes of each slot exchanged between entries 3 and 4 (none: the leaf in order)
  bool damaged;
};

Entries keysSharingAWord() {
  Entries e;
  for (uint32_t r = 1; r <= 200; ++r) e.emplace_back("SAMEWORD" + std::to_string(1000 + r), r);
  return e;
}

Entries oneKey() {
  Entries e;
  for (uint32_t r = 1; r <= 200; ++r) e.emplace_back("ONEKEYFORALL", r);
  return e;
}

const LeafCase kCases[] = {
    {"InOrderPastTheWord", keysSharingAWord(), 0, 0, false},
    {"InOrderByRecordNumber", oneKey(), 0, 0, false},
    {"KeysOutOfOrderPastTheWord", keysSharingAWord(), 4, 8 + kKeySize, true},
    {"RecordNumbersOutOfOrder", oneKey(), 4, 8, true},
};

class LeafOrder : public testing::TestWithParam<LeafCase> {};

TEST_P(LeafOrder, ACountSaysWhetherTheLeafIsInOrder) {
  const LeafCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.file("LEAF.NTX");
  buildIndex(path, kKeySize, c.entries);
  Bytes b = readFile(path);
  const uint32_t leaf = childOf(b, root(b), 0);
  ASSERT_NE(leaf, 0u) << "the root is above the leaves";
  ASSERT_EQ(childOf(b, leaf, 0), 0u) << "two levels";
  for (size_t i = c.from; i < c.to; ++i) std::swap(b[slotAt(b, leaf, 3) + i], b[slotAt(b, leaf, 4) + i]);
  writeFile(path, b);
  for (const bool shared : {true, false}) {
    SCOPED_TRACE(shared ? "shared" : "exclusive");
    try {
      rt::ntx::Index ix(path, shared, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
      EXPECT_EQ(ix.countBetween({}, std::string(kKeySize, '\xff')), c.entries.size());
      EXPECT_FALSE(c.damaged) << "a leaf out of order counted without a word";
    } catch (const rt::Error& e) {
      EXPECT_TRUE(c.damaged) << e.description();
      EXPECT_EQ(e.description(), rt::texts::kIndexDamaged);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Leaves, LeafOrder, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LeafCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace qbtest
