// Seeks, walks, inserts and deletes on the tree, checked against a model after every phase.
#include <gtest/gtest.h>

#include <random>

#include "tests/support/testdisk.h"
#include "runtime/ntx/keycodec.h"
#include "runtime/value/error.h"
#include "tests/runtime/ntx/ntx_fixture.h"

namespace qbtest {
namespace {

using rt::ntx::Index;

// Each case seeks a prefix and expects the record number of the first entry in key order that
// begins with it, or 0 when none does; the empty prefix matches every key, so it lands on ABC001
// (record 1), and ABC003 finds nothing even though ABD000 follows it.
TEST(Seek, ExactPrefixAndNeverSoft) {
  TempDir dir;
  std::string path = dir.file("L.NTX");
  buildIndex(path, 6, {{"ABC001", 1}, {"ABD000", 2}, {"ZZ    ", 3}, {"ABC002", 4}, {"V     ", 5}});
  Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
  struct Case {
    const char* seek;
    uint32_t recno;  // 0: not found
  } cases[] = {
      {"ABC002", 4}, {"ABC", 1}, {"AB", 1}, {"ABD", 2}, {"V", 5}, {"V     ", 5}, {"", 1},
      {"ABC003", 0},  // would be soft: ABD000 follows, but a seek is never soft
      {"AC", 0},      {"ZZZ", 0}, {"0", 0}, {"ABC0021", 4},  // longer than the key: cut to it
  };
  // A missing entry is turned into 0 so that found and not-found cases are checked by the same
  // comparison.
  for (const auto& c : cases) {
    auto e = ix.seek(c.seek);
    EXPECT_EQ(e ? e->recno : 0u, c.recno) << '"' << c.seek << '"';
  }
}

// Keys are 3 bytes, so V is stored as V plus two spaces; among equal keys, entries are kept in
// record number order whether they came from the build or from later inserts.
TEST(Seek, EqualKeysKeepRecordNumberOrder) {
  TempDir dir;
  std::string path = dir.file("D.NTX");
  buildIndex(path, 3, {{"V", 9}, {"A", 5}, {"V", 2}, {"V", 7}, {"Z", 1}});
  Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
  ix.insert("V", 4);
  ix.insert("V", 12);
  ix.insert("V", 1);
  auto walk = walkForward(ix);
  std::vector<uint32_t> recnos;
  for (auto& [k, r] : walk) recnos.push_back(r);
  // A 5 comes first, then V with records 1, 2, 4, 7, 9, 12, then Z 1: eight entries in all.
  EXPECT_EQ(recnos, (std::vector<uint32_t>{5, 1, 2, 4, 7, 9, 12, 1}));
  EXPECT_EQ(ix.seek("V")->recno, 1u);
  // next and previous take the full padded key with its record number and step to the neighbouring
  // entry among the equal keys.
  EXPECT_EQ(ix.next({"V  ", 4})->recno, 7u);
  EXPECT_EQ(ix.previous({"V  ", 4})->recno, 2u);
  ix.insert("V", 4);  // already there: nothing changes
  EXPECT_EQ(walkForward(ix).size(), 8u);
}

// numberKey encodes each value into 9 bytes with 2 decimals so that byte order is value order; the
// walk gives records 9, 4, 2, 7, 3, 5, 1, 8, 6, which is -99999.99 up to 99999.99.
TEST(Seek, NumericKeysWithNegativesAndDecimals) {
  TempDir dir;
  std::string path = dir.file("N.NTX");
  std::vector<double> values{12.5, -3.25, 0, -100, 7, 99999.99, -0.01, 1000.5, -99999.99};
  std::vector<std::pair<std::string, uint32_t>> entries;
  for (size_t i = 0; i < values.size(); ++i) entries.emplace_back(rt::ntx::numberKey(values[i], 9, 2), i + 1);
  buildIndex(path, 9, entries, "BOLIVARES", 2);
  Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
  EXPECT_EQ(ix.decimals(), 2);
  std::vector<uint32_t> order;
  for (auto& [k, r] : walkForward(ix)) order.push_back(r);
  EXPECT_EQ(order, (std::vector<uint32_t>{9, 4, 2, 7, 3, 5, 1, 8, 6}));  // ascending by value
  for (size_t i = 0; i < values.size(); ++i) {
    auto e = ix.seek(rt::ntx::numberKey(values[i], 9, 2));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->recno, i + 1);
  }
  // Values not held in the index find nothing, even when they lie close to values that are.
  EXPECT_FALSE(ix.seek(rt::ntx::numberKey(-3.2, 9, 2)));
  EXPECT_FALSE(ix.seek(rt::ntx::numberKey(12, 9, 2)));
}

// dateKey of a default Date, the empty date, sorts before every real date, and a date one day
// after a held one finds nothing.
TEST(Seek, DateKeysAndTheEmptyDate) {
  TempDir dir;
  std::string path = dir.file("F.NTX");
  using rt::Date;
  buildIndex(path, 8,
             {{rt::ntx::dateKey(Date::fromYmd(2026, 1, 2)), 1},
              {rt::ntx::dateKey(Date()), 2},
              {rt::ntx::dateKey(Date::fromYmd(2025, 12, 15)), 3}},
             "FECHA");
  Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
  EXPECT_EQ(ix.first()->recno, 2u);  // the empty date sorts first
  EXPECT_EQ(ix.last()->recno, 1u);
  EXPECT_EQ(ix.seek(rt::ntx::dateKey(Date::fromYmd(2025, 12, 15)))->recno, 3u);
  EXPECT_EQ(ix.seek(rt::ntx::dateKey(Date()))->recno, 2u);
  EXPECT_FALSE(ix.seek(rt::ntx::dateKey(Date::fromYmd(2025, 12, 16))));
}

// Keys are one byte; F sorts before T, so first() is record 2.
TEST(Seek, LogicalKeys) {
  TempDir dir;
  std::string path = dir.file("B.NTX");
  buildIndex(path, 1, {{"T", 1}, {"F", 2}, {"T", 3}}, "PAGADO");
  Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
  EXPECT_EQ(ix.seek(rt::ntx::logicalKey(true))->recno, 1u);
  EXPECT_EQ(ix.seek(rt::ntx::logicalKey(false))->recno, 2u);
  EXPECT_EQ(ix.first()->key, "F");
}

// keySize is the key length in bytes, shared chooses between a shared and an exclusive open, and
// count is the number of initial inserts.
struct ChurnCase {
  size_t keySize;
  bool shared;
  size_t count;
};

void PrintTo(const ChurnCase& c, std::ostream* os) {
  *os << "key" << c.keySize << (c.shared ? "_shared_" : "_exclusive_") << c.count;
}

class ChurnTest : public testing::TestWithParam<ChurnCase> {};

// Random inserts then removals, many equal keys; the tree stays sound and equal to the model
// through page splits, borrows, merges and a root that grows and shrinks.
TEST_P(ChurnTest, TreeStaysValidThroughSplitsAndMerges) {
  const auto [keySize, shared, count] = GetParam();
  TempDir dir;
  std::string path = dir.file("C.NTX");
  buildIndex(path, keySize, {});
  Model model;
  // Seeding from the shape makes each case repeat the same sequence of keys.
  std::mt19937 rng(static_cast<unsigned>(keySize + count));
  auto randomKey = [&rng, keySize = keySize, count = count] {
    // Keys are drawn from count/4+1 values, so each key repeats about four times; with count 3000
    // that is 751 distinct keys.
    std::string k = std::to_string(rng() % (count / 4 + 1));
    k.resize(keySize, ' ');
    return k;
  };
  {
    Index ix(path, shared, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
    for (uint32_t r = 1; r <= count; ++r) {
      std::string k = randomKey();
      ix.insert(k, r);
      model.emplace(k, r);
    }
    // expectHolds reads the file at path, so the open's changes are flushed before each check.
    ix.flush();
    expectHolds(path, model);
    std::vector<std::pair<std::string, uint32_t>> all(model.begin(), model.end());
    std::shuffle(all.begin(), all.end(), rng);
    for (size_t i = 0; i < all.size(); ++i) {
      // Two entries in three are removed in shuffled order, which empties pages and shrinks the
      // tree.
      if (i % 3 == 0) continue;  // keep a third
      EXPECT_TRUE(ix.remove(all[i].first, all[i].second));
      model.erase(all[i]);
    }
    EXPECT_FALSE(ix.remove("nothere", 1));
    ix.flush();
    expectHolds(path, model);
    std::vector<std::pair<std::string, uint32_t>> want(model.begin(), model.end());
    EXPECT_TRUE(walkForward(ix) == want);
    // Adds count/2 more entries with fresh record numbers; for count 3000 that is records 3001 to
    // 4500.
    for (uint32_t r = count + 1; r <= count + count / 2; ++r) {  // grow again: freed pages are reused
      std::string k = randomKey();
      ix.insert(k, r);
      model.emplace(k, r);
    }
    ix.flush();
    expectHolds(path, model);
    // The loop walks a copy because it erases from model while iterating.
    for (const auto& e : Model(model)) {
      EXPECT_TRUE(ix.contains(e.first, e.second));
      EXPECT_TRUE(ix.remove(e.first, e.second));
      model.erase(e);
    }
    EXPECT_FALSE(ix.first());
  }
  // After the close, the file must still hold the now empty model.
  expectHolds(path, model);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ChurnTest,
                         testing::Values(ChurnCase{8, true, 3000}, ChurnCase{8, false, 6000}, ChurnCase{100, true, 800},
                                         ChurnCase{256, false, 400}));

// Removing every entry and inserting the same 500 again must leave the file no larger than after
// the first fill.
TEST(Churn, FreedPagesAreReused) {
  TempDir dir;
  std::string path = dir.file("G.NTX");
  buildIndex(path, 100, {});
  Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
  for (uint32_t r = 1; r <= 500; ++r) ix.insert(std::to_string(r), r);
  auto sizeAfterFill = std::filesystem::file_size(path);
  for (uint32_t r = 1; r <= 500; ++r) ix.remove(std::to_string(r), r);
  for (uint32_t r = 1; r <= 500; ++r) ix.insert(std::to_string(r), r);
  EXPECT_EQ(std::filesystem::file_size(path), sizeAfterFill);
}

// Two shared opens of one file; each change made through one must be seen by the other, even after
// b has read pages.
TEST(Shared, AnotherOpenSeesEveryCommittedChange) {
  TempDir dir;
  std::string path = dir.file("S.NTX");
  buildIndex(path, 4, {{"AAAA", 1}});
  Index a(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
  Index b(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
  EXPECT_EQ(b.first()->recno, 1u);  // b caches its pages now
  for (uint32_t r = 2; r <= 400; ++r) a.insert("K" + std::to_string(r), r);
  EXPECT_EQ(walkForward(b).size(), 400u);
  EXPECT_TRUE(b.remove("AAAA", 1));
  EXPECT_FALSE(a.seek("AAAA"));
  EXPECT_EQ(a.seek("K399")->recno, 399u);
}

// While the exclusive open holds the file, a shared open throws rt::Error; the keys r % 97 give 97
// distinct keys shared by 1000 records.
TEST(Exclusive, SecondOpenIsRefusedAndChangesReachTheFileOnFlush) {
  TempDir dir;
  std::string path = dir.file("X.NTX");
  buildIndex(path, 4, {});
  {
    Index ix(path, false, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
    EXPECT_THROW(Index(path, true), rt::Error);
    for (uint32_t r = 1; r <= 1000; ++r) ix.insert(std::to_string(r % 97), r);
  }  // closing flushes
  Model model;
  for (uint32_t r = 1; r <= 1000; ++r) {
    std::string k = std::to_string(r % 97);
    k.resize(4, ' ');
    model.emplace(k, r);
  }
  expectHolds(path, model);
}

}  // namespace
}  // namespace qbtest
