// The disk space of an index's undo journal: set aside once through an open and not asked for
// again while what is set aside covers the request; a request the disk refused, or an open that
// was killed, leaves nothing remembered, and the next request asks the disk again.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fs/diskspace.h"
#include "runtime/ntx/format.h"
#include "runtime/ntx/journal.h"
#include "tests/support/testdisk.h"
#include "tests/runtime/ntx/tempdir.h"
#include "tests/support/child.h"

namespace qbtest {
namespace {

// The journal's size for `pages` pages (its layout: magic, size, count, header, pages, hash).
uint64_t journalBytes(uint64_t pages) { return 8 + 8 + 4 + rt::ntx::kPageSize + pages * (4 + rt::ntx::kPageSize) + 8; }

struct Request {
  uint64_t pages;
  int fault;      // the disk's answer when asked (0: the space is there)
  int want;       // reserve()'s result
  bool asks;      // the disk is asked
  bool reopen;    // a new open of the journal (the next start of the program) makes this request
};

struct ReserveCase {
  const char* name;
  std::vector<Request> requests;
};

class JournalReserve : public testing::TestWithParam<ReserveCase> {};

TEST_P(JournalReserve, TheDiskIsAskedOnlyForMoreThanIsSetAside) {
  const ReserveCase c = GetParam();
  TempDir dir;
  const std::string index = dir.file("J.NTX");
  auto journal = std::make_unique<rt::ntx::Journal>(index, qbtest::disk());
  uint64_t held = 0;
  for (size_t i = 0; i < c.requests.size(); ++i) {
    const Request& r = c.requests[i];
    SCOPED_TRACE("request " + std::to_string(i));
    if (r.reopen) journal = std::make_unique<rt::ntx::Journal>(index, qbtest::disk());
    int asked = 0;
    qbtest::disk().writeFault = [&] {
      ++asked;
      return r.fault;
    };
    const int got = journal->reserve(r.pages);
    qbtest::disk().writeFault = nullptr;
    EXPECT_EQ(got, r.want);
    EXPECT_EQ(asked > 0, r.asks);
    if (got == 0) held = std::max(held, journalBytes(r.pages));
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("J.NTJ").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);  // set aside past the end, the size untouched
    EXPECT_GE(static_cast<uint64_t>(st.st_blocks) * 512, held);
  }
}

const ReserveCase kCases[] = {
    {"SmallerOrEqualRequestsAreCovered",
     {{3, 0, 0, true, false}, {3, 0, 0, false, false}, {1, 0, 0, false, false}, {4, 0, 0, true, false},
      {2, 0, 0, false, false}}},
    {"ARefusedRequestIsAskedAgain",
     {{2, ENOSPC, ENOSPC, true, false}, {2, ENOSPC, ENOSPC, true, false}, {2, 0, 0, true, false},
      {2, ENOSPC, 0, false, false}}},
    {"ALargerRequestOnAFullDiskKeepsTheSmallerOne",
     {{2, 0, 0, true, false}, {5, ENOSPC, ENOSPC, true, false}, {2, ENOSPC, 0, false, false}}},
    {"ANewOpenAsksAgain", {{2, 0, 0, true, false}, {2, 0, 0, true, true}, {2, 0, 0, false, false}}},
};

INSTANTIATE_TEST_SUITE_P(Requests, JournalReserve, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ReserveCase>& i) { return std::string(i.param.name); });

// A terminal killed right after setting the space aside: the space stays with the file, and the
// next start asks the disk again (it remembers nothing of the killed one).
TEST(JournalReserveKill, AKilledOpenLeavesTheSpaceAndTheNextOpenAsksAgain) {
  TempDir dir;
  const std::string index = dir.file("K.NTX");
  const Ending end = Child([&] {
                       rt::ntx::Journal journal(index, qbtest::disk());
                       if (journal.reserve(3) != 0) return 1;
                       ::kill(::getpid(), SIGKILL);
                       return 2;
                     }).wait();
  ASSERT_TRUE(end.killed());
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("K.NTJ").c_str(), &st), 0);
  EXPECT_GE(static_cast<uint64_t>(st.st_blocks) * 512, journalBytes(3));
  rt::ntx::Journal journal(index, qbtest::disk());
  int asked = 0;
  qbtest::disk().writeFault = [&] {
    ++asked;
    return 0;
  };
  EXPECT_EQ(journal.reserve(3), 0);
  EXPECT_EQ(journal.reserve(3), 0);
  qbtest::disk().writeFault = nullptr;
  EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace qbtest
