// Appends in key order (each entry last in the tree): a full page split by one keeps all but that
// entry, so the pages such a run leaves stay full and a run splits half as often (each split a
// change of several pages, written to the journal first); entries elsewhere still split pages in
// the middle. Whichever way, a whole run forces the file to disk twice: the header's unsynced mark
// before its first split and the file at the close.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>

#include "tests/support/testdisk.h"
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

TEST(AppendSplit, KeysInOrderLeaveFullPagesAndFewerJournalWrites) {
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
    const uint64_t syncsBefore = qbtest::disk().syncs();
    uint64_t journalled = 0;  // changes of several pages: writes of the journal
    qbtest::disk().watch = [&](const qbtest::FileChange& f) {
      if (f.kind == qbtest::ChangeKind::Write && f.path.size() > 4 && f.path.substr(f.path.size() - 4) == ".NTJ") ++journalled;
    };
    {
      Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
      for (int n = 1; n <= kEntries; ++n) {
        const std::string k = keyOf(c.inOrder ? n : static_cast<int>(n * 2654435761u % 1000003u));
        ix.insert(k, static_cast<uint32_t>(n));
        model.insert({k, static_cast<uint32_t>(n)});
      }
    }
    const uint64_t syncs = qbtest::disk().syncs() - syncsBefore;
    qbtest::disk().watch = nullptr;
    EXPECT_EQ(syncs, 2u);
    expectHolds(path, model);
    // The fewest leaves the entries fit in, and as many splits.
    const uint64_t fullPages = kEntries / perPage + 1;
    if (c.inOrder) {
      EXPECT_LE(pagesOf(path), fullPages * 105 / 100 + 3);
      EXPECT_LE(journalled, fullPages * 105 / 100 + 3);
    } else {  // split in the middle: pages half to wholly full
      EXPECT_GE(pagesOf(path), fullPages * 120 / 100);
      EXPECT_GE(journalled, fullPages * 120 / 100);
    }
  }
}

}  // namespace
}  // namespace qbtest
