// A write that fails while an index changes (a full disk, an I/O error): the change is refused or
// put back at once, so the file holds every entry it held and no busy or pending mark; when even
// putting back fails, the next open of the index does it.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <memory>

#include "tests/support/testdisk.h"
#include "runtime/fs/diskspace.h"
#include "runtime/ntx/format.h"
#include "runtime/ntx/journal.h"
#include "runtime/ntx/pagestore.h"
#include "runtime/value/error.h"
#include "tests/runtime/ntx/ntx_fixture.h"

namespace qbtest {
namespace {

std::string headerOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string h(rt::ntx::kPageSize, '\0');
  in.read(h.data(), static_cast<std::streamsize>(h.size()));
  return h;
}

bool hasMark(const std::string& header) {
  return header.compare(rt::ntx::kPendingAt, 4, rt::ntx::kPendingMark, 4) == 0 ||
         header.compare(rt::ntx::kBusyAt, 4, rt::ntx::kBusyMark, 4) == 0;
}

struct FaultCase {
  const char* name;
  int error;
  bool lasting;  // every write from the failing one on fails (a full disk), else that one only
};

class DiskFull : public testing::TestWithParam<FaultCase> {};

// Every write of every insert is made to fail in turn, over inserts that split pages up to the
// root; the insert is then tried again without the fault.
TEST_P(DiskFull, AnInsertWhoseWriteFailsLeavesTheIndexWholeAndUnmarked) {
  const FaultCase c = GetParam();
  TempDir dir;
  const std::string path = dir.file("F.NTX");
  std::vector<std::pair<std::string, uint32_t>> entries;
  for (uint32_t i = 0; i < 300; ++i) entries.emplace_back(std::to_string(10000 + 2 * i), i + 1);
  buildIndex(path, 5, entries);
  Model model(entries.begin(), entries.end());
  auto ix = std::make_unique<rt::ntx::Index>(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
  int failed = 0, multiPage = 0;
  for (uint32_t i = 0; i < 400; ++i) {
    const std::string key = std::to_string(10001 + 2 * (i % 300) + (i >= 300 ? 20000 : 0));
    for (int k = 1;; ++k) {
      ASSERT_LT(k, 50);
      int calls = 0;
      qbtest::disk().writeFault = [&] { return ++calls == k || (c.lasting && calls > k) ? c.error : 0; };
      bool threw = false;
      try {
        ix->insert(key, 1000 + i);
      } catch (const rt::Error&) {
        threw = true;
      }
      qbtest::disk().writeFault = nullptr;
      if (!threw) {
        model.emplace(key, 1000 + i);
        break;
      }
      ++failed;
      if (k > 1) ++multiPage;
      if (c.lasting) ix = std::make_unique<rt::ntx::Index>(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());  // the next start
      EXPECT_FALSE(hasMark(headerOf(path))) << "insert " << i << " write " << k;
      std::vector<std::pair<std::string, uint32_t>> want(model.begin(), model.end());
      ASSERT_TRUE(walkForward(*ix) == want) << "insert " << i << " write " << k;
    }
  }
  EXPECT_GT(failed, 400);
  EXPECT_GT(multiPage, 10);  // changes of several pages were cut at their later writes too
  expectHolds(path, model);
}

const FaultCase kFaults[] = {
    {"FullDiskOnce", ENOSPC, false},
    {"FullDiskFromThenOn", ENOSPC, true},
    {"InputOutputErrorOnce", EIO, false},
};

INSTANTIATE_TEST_SUITE_P(Writes, DiskFull, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<FaultCase>& i) { return std::string(i.param.name); });

// The space an index change may need is set aside up front; a disk without it says so and the
// file is left as it was.
TEST(DiskFullReserve, ReservingIndexSpaceTellsAFullDiskAndChangesNothing) {
  TempDir dir;
  const std::string path = dir.file("R.NTX");
  std::vector<std::pair<std::string, uint32_t>> entries;
  for (uint32_t i = 0; i < 2000; ++i) entries.emplace_back(std::to_string(10000 + i), i + 1);
  buildIndex(path, 5, entries);
  std::ifstream in(path, std::ios::binary);
  const std::string before(std::istreambuf_iterator<char>(in), {});
  rt::ntx::Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
  EXPECT_EQ(ix.reserve(20), 0);
  qbtest::disk().writeFault = [] { return ENOSPC; };
  EXPECT_EQ(ix.reserve(20), ENOSPC);
  qbtest::disk().writeFault = nullptr;
  std::ifstream again(path, std::ios::binary);
  EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(again), {}) == before);
}

}  // namespace
}  // namespace qbtest
