// Appends in key order (each entry last in the tree): a full page split by one keeps all but that
// entry, so the pages such a run leaves stay full and a run splits half as often (each split a
// change of several pages, its journal synced); entries elsewhere still split pages in the middle.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>

#include "runtime/fs/datasync.h"
#include "runtime/ntx/format.h"
#include "tests/runtime/ntx/ntx_fixture.h"

namespace qbtest {
namespace {

using rt::ntx::Index;

std::string keyOf(int n) {
  char k[9];
  std::snprintf(k, sizeof k, "%08d", n);
  return k;
}

uint64_t pagesOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return static_cast<uint64_t>(st.st_size) / rt::ntx::kPageSize;
}

TEST(AppendSplit, KeysInOrderLeaveFullPagesAndFewerJournalSyncs) {
  struct Case {
    const char* name;
    bool inOrder;  // keys ascending with the records, or scattered
  } cases[] = {{"in order", true}, {"scattered", false}};
  constexpr int kEntries = 1500;
  const size_t perPage = rt::ntx::maxKeysFor(8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("A.NTX");
    buildIndex(path, 8, {});
    Model model;
    const uint64_t syncsBefore = rt::fs::dataSyncCount();
    {
      Index ix(path, true);
      for (int n = 1; n <= kEntries; ++n) {
        const std::string k = keyOf(c.inOrder ? n : static_cast<int>(n * 2654435761u % 1000003u));
        ix.insert(k, static_cast<uint32_t>(n));
        model.insert({k, static_cast<uint32_t>(n)});
      }
    }
    const uint64_t syncs = rt::fs::dataSyncCount() - syncsBefore;
    expectHolds(path, model);
    // The fewest leaves the entries fit in, and as many splits.
    const uint64_t fullPages = kEntries / perPage + 1;
    if (c.inOrder) {
      EXPECT_LE(pagesOf(path), fullPages * 105 / 100 + 3);
      EXPECT_LE(syncs, fullPages * 105 / 100 + 3);
    } else {  // split in the middle: pages half to wholly full
      EXPECT_GE(pagesOf(path), fullPages * 120 / 100);
      EXPECT_GE(syncs, fullPages * 120 / 100);
    }
  }
}

}  // namespace
}  // namespace qbtest
