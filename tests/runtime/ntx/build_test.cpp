// Bulk creation: the file reads back through the independent reader, for every tree height.
#include <gtest/gtest.h>

#include <random>

#include "tests/support/testdisk.h"
#include "runtime/ntx/format.h"
#include "runtime/value/error.h"
#include "tests/runtime/ntx/ntx_fixture.h"

namespace qbtest {
namespace {

// Key width in bytes and number of entries; the table's counts are chosen to give trees of
// different heights.
struct BuildCase {
  size_t keySize;
  size_t count;
};

void PrintTo(const BuildCase& c, std::ostream* os) { *os << "key" << c.keySize << "_entries" << c.count; }

class BuildTest : public testing::TestWithParam<BuildCase> {};

TEST_P(BuildTest, IndependentReaderSeesEveryEntryOnceInOrder) {
  TempDir dir;
  const auto [keySize, count] = GetParam();
  // Seeded from the case, so each case draws its own keys and draws the same ones on every run.
  std::mt19937 rng(static_cast<unsigned>(keySize * 7919 + count));
  std::vector<std::pair<std::string, uint32_t>> entries;
  Model model;
  for (uint32_t r = 1; r <= count; ++r) {
    // Drawing from only count/3+1 values makes equal keys common; each key is then padded with
    // spaces to the key width.
    std::string k = std::to_string(rng() % (count / 3 + 1));  // many equal keys
    k.resize(keySize, ' ');
    entries.emplace_back(k, r);
    model.emplace(k, r);
  }
  // The entries are shuffled, so the builder has to put them in order itself.
  std::shuffle(entries.begin(), entries.end(), rng);
  std::string path = dir.file("T.NTX");
  buildIndex(path, keySize, entries, "DTON(FECHA)+VENDEDOR");
  NtxScan scan = scanNtx(path);
  EXPECT_EQ(scan.keyText, "DTON(FECHA)+VENDEDOR");
  EXPECT_EQ(scan.keySize, static_cast<int>(keySize));
  // The header's capacity must match what the format gives for this key size.
  EXPECT_EQ(scan.maxKeys, rt::ntx::maxKeysFor(keySize));
  expectHolds(path, model);
  rt::ntx::Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
  EXPECT_EQ(ix.keyText(), "DTON(FECHA)+VENDEDOR");
  auto fwd = walkForward(ix);
  std::vector<std::pair<std::string, uint32_t>> want(model.begin(), model.end());
  EXPECT_TRUE(fwd == want);
  // The backward walk's result is compared with the forward walk's, so both directions must yield
  // the same entries in the same order.
  EXPECT_TRUE(walkBackward(ix) == fwd);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BuildTest,
                         testing::Values(BuildCase{8, 0}, BuildCase{8, 1}, BuildCase{8, 55}, BuildCase{8, 56},
                                         BuildCase{8, 3137}, BuildCase{8, 20000}, BuildCase{100, 9},
                                         BuildCase{100, 10}, BuildCase{100, 5000}, BuildCase{256, 700}));

TEST(Build, EmptyTableGivesEmptyIndexWithKeyText) {
  TempDir dir;
  std::string path = dir.file("E.NTX");
  buildIndex(path, 3, {}, "LOTERIA");
  NtxScan scan = scanNtx(path);
  EXPECT_TRUE(scan.problems.empty());
  EXPECT_EQ(scan.keyText, "LOTERIA");
  EXPECT_TRUE(scan.entries.empty());
  rt::ntx::Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
  EXPECT_FALSE(ix.first());
  EXPECT_FALSE(ix.last());
  EXPECT_FALSE(ix.seek("A"));
}

// The second build replaces the file, and the directory then holds just the index, with no
// temporary left beside it.
TEST(Build, ReplacesAnExistingFileAndLeavesNoTemporary) {
  TempDir dir;
  std::string path = dir.file("R.NTX");
  buildIndex(path, 4, {{"BBBB", 1}});
  buildIndex(path, 4, {{"AAAA", 2}, {"CCCC", 1}});
  expectHolds(path, {{"AAAA", 2}, {"CCCC", 1}});
  size_t files = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1u);
}

// While an Index holds the file open, building throws rt::Error and the open index still reads the
// old entry; once it is closed, the same build succeeds.
TEST(Build, RefusedWhileTheFileIsOpen) {
  TempDir dir;
  std::string path = dir.file("O.NTX");
  buildIndex(path, 4, {{"BBBB", 1}});
  {
    rt::ntx::Index open(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
    EXPECT_THROW(buildIndex(path, 4, {{"AAAA", 2}}), rt::Error);
    EXPECT_EQ(open.first()->recno, 1u);
  }
  expectHolds(path, {{"BBBB", 1}});
  buildIndex(path, 4, {{"AAAA", 2}});  // closed: replaced
  expectHolds(path, {{"AAAA", 2}});
}

// Building into a missing directory throws, and so does a Builder given a key size of 0 or one
// above kMaxKeySize.
TEST(Build, UnwritableDirectoryIsAnErrorNotACrash) {
  EXPECT_THROW(buildIndex("/nonexistent-dir/X.NTX", 4, {{"A", 1}}), rt::Error);
  EXPECT_THROW(rt::ntx::Builder(0), rt::Error);
  EXPECT_THROW(rt::ntx::Builder(rt::ntx::kMaxKeySize + 1), rt::Error);
}

}  // namespace
}  // namespace qbtest
