// Changes held back in a batch of a shared index: nothing written until the batch ends, then one
// write of each changed page and of the header with the marks of a single change; an aborted
// operation inside keeps the earlier ones; reads inside see the batch; another process sees the
// tree of before the batch whole until its end, and a stop at any write of the end leaves the
// tree before or after the whole batch.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/testdisk.h"
#include "runtime/ntx/format.h"
#include "runtime/ntx/unsyncedmark.h"
#include "runtime/ntx/index.h"
#include "runtime/ntx/journal.h"
#include "runtime/ntx/pagestore.h"
#include "tests/runtime/ntx/ntx_fixture.h"
#include "tests/support/until.h"

namespace qbtest {
namespace {

using Entries = std::vector<std::pair<std::string, uint32_t>>;

// Keys "K00000" … of n entries from `from` on, every `step`-th, record numbers from `recno`.
Entries keys(uint32_t from, uint32_t n, uint32_t step, uint32_t recno) {
  Entries out;
  for (uint32_t i = 0; i < n; ++i) {
    std::string k = std::to_string(from + i * step);
    out.emplace_back("K" + std::string(5 - k.size(), '0') + k, recno + i);
  }
  return out;
}

Model modelOf(std::initializer_list<Entries> parts) {
  Model m;
  for (const Entries& p : parts) m.insert(p.begin(), p.end());
  return m;
}

Model walked(rt::ntx::Index& ix) {
  const Entries w = walkForward(ix);
  return Model(w.begin(), w.end());
}

// The header as the file holds it before a write: its marks and version.
struct HeaderSeen {
  bool busy = false;
  bool pending = false;
  uint16_t version = 0;
  bool unsynced = false;  // the mark of changes not forced to disk
  bool operator==(const HeaderSeen&) const = default;
};

HeaderSeen headerOf(const std::string& path) {
  unsigned char buf[rt::ntx::kPageSize];
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::pread(fd, buf, sizeof buf, 0), static_cast<ssize_t>(sizeof buf));
  ::close(fd);
  HeaderSeen h;
  h.busy = std::memcmp(buf + rt::ntx::kBusyAt, rt::ntx::kBusyMark, sizeof rt::ntx::kBusyMark) == 0;
  h.pending = std::memcmp(buf + rt::ntx::kPendingAt, rt::ntx::kPendingMark, sizeof rt::ntx::kPendingMark) == 0;
  h.version = static_cast<uint16_t>(buf[2] | buf[3] << 8);
  h.unsynced = rt::ntx::markedUnsynced(buf);
  return h;
}

// Records the header before every write to the index file, while alive: the one it had when the
// log began, then the one each write left, up to the last write's.
struct WriteLog {
  explicit WriteLog(std::string p) : path(std::move(p)), now(headerOf(path)) {
    qbtest::disk().watch = [this](const qbtest::FileChange& c) {
      if (c.kind != qbtest::ChangeKind::Write || !endsWith(c, ".NTX")) return;
      seen.push_back(now);
      now = headerOf(path);
    };
  }
  ~WriteLog() { qbtest::disk().watch = nullptr; }
  std::string path;
  HeaderSeen now;
  std::vector<HeaderSeen> seen;
};

const Entries kBase = keys(0, 20, 10, 1);          // one leaf, room left
const Entries kTen = keys(51, 10, 1, 100);         // ten keys side by side in that leaf
const Entries kMany = keys(1001, 150, 1, 500);     // splits the leaf, a new root

TEST(Batch, TenInsertsWriteTheLeafAndTheHeaderOnceWithTheMarksOfOneChange) {
  TempDir dir;
  const std::string path = dir.file("B.NTX");
  buildIndex(path, 6, kBase);
  const HeaderSeen start = headerOf(path);
  WriteLog log(path);
  {
    rt::ntx::Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
    ix.holdChanges();
    for (const auto& [k, r] : kTen) ix.insert(k, r);
    EXPECT_TRUE(log.seen.empty()) << "written inside the batch";
    EXPECT_TRUE(headerOf(path) == start);
    ix.releaseChanges();
    const uint16_t v = static_cast<uint16_t>(start.version + kTen.size());
    // The mark on the header as it was; the new version, still marked; the leaf; the marks off.
    const std::vector<HeaderSeen> want = {{false, false, start.version}, {true, false, start.version},
                                          {true, false, v}, {true, false, v}};
    EXPECT_TRUE(log.seen == want) << log.seen.size() << " writes";
    EXPECT_TRUE(headerOf(path) == (HeaderSeen{false, false, v}));
    ix.releaseChanges();  // ended: nothing more
    ix.holdChanges();
    ix.releaseChanges();  // changed nothing: writes nothing
    EXPECT_EQ(log.seen.size(), want.size());
  }
  expectHolds(path, modelOf({kBase, kTen}));
}

TEST(Batch, ABatchThatSplitsGoesThroughTheIndexJournal) {
  TempDir dir;
  const std::string path = dir.file("S.NTX");
  buildIndex(path, 6, kBase);
  WriteLog log(path);
  {
    rt::ntx::Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
    ix.holdChanges();
    for (const auto& [k, r] : kMany) ix.insert(k, r);
    EXPECT_TRUE(log.seen.empty());
    ix.releaseChanges();
  }
  ASSERT_GE(log.seen.size(), 6u);
  const size_t n = log.seen.size();
  // The unsynced mark put on first; the journal, then the marked header; the pages; the final
  // header; the marks off. At the close, the file forced to disk, the unsynced mark off.
  EXPECT_TRUE(log.seen[0] == (HeaderSeen{false, false, log.seen[0].version, false}));
  EXPECT_TRUE(log.seen[1] == (HeaderSeen{false, false, log.seen[0].version, true}));
  for (size_t i = 2; i + 2 < n; ++i) EXPECT_TRUE(log.seen[i].busy && log.seen[i].pending && log.seen[i].unsynced) << i;
  EXPECT_TRUE(log.seen[n - 2].busy && log.seen[n - 2].unsynced);
  EXPECT_TRUE(log.seen[n - 1].unsynced && !log.seen[n - 1].busy && !log.seen[n - 1].pending);
  EXPECT_TRUE(headerOf(path) == (HeaderSeen{false, false, log.seen[n - 1].version, false}));
  expectHolds(path, modelOf({kBase, kMany}));
}

TEST(Batch, ReadsInsideTheBatchSeeItsKeysAndTheFileDoesNot) {
  TempDir dir;
  const std::string path = dir.file("R.NTX");
  buildIndex(path, 6, kBase);
  rt::ntx::Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
  ix.holdChanges();
  for (const auto& [k, r] : kMany) ix.insert(k, r);
  ix.insert(kBase[3].first, kBase[3].second);  // already there: an operation that changes nothing
  EXPECT_FALSE(ix.remove("K99999", 1));        // likewise
  for (const auto& [k, r] : kMany) {
    auto e = ix.seek(k);
    ASSERT_TRUE(e) << k;
    EXPECT_EQ(e->recno, r);
  }
  EXPECT_TRUE(walked(ix) == modelOf({kBase, kMany}));
  EXPECT_TRUE(walkBackward(ix) == walkForward(ix));
  expectHolds(path, modelOf({kBase}));
  ix.releaseChanges();
  expectHolds(path, modelOf({kBase, kMany}));
}

// An operation undone inside the batch (as a failed insert undoes itself) takes back only its own
// changes: the earlier operations' pages stay changed and are written at the end.
TEST(Batch, AnAbortedOperationKeepsTheEarlierOnes) {
  TempDir dir;
  const std::string path = dir.file("A.NTX");
  buildIndex(path, 6, kBase);
  const auto sizeBefore = std::filesystem::file_size(path);
  {
    rt::ntx::PageStore st(path, true, rt::ntx::PageAccess::Mapped, -1, rt::fs::localDisk());
    const size_t ks = st.header().keySize;
    const uint32_t root = st.header().root;
    st.beginBatch();
    st.beginWrite();
    st.modify(root).insertAt(0, "A00001", 900, 0, ks);
    st.commitWrite();
    st.beginWrite();
    st.modify(root).insertAt(0, "A00000", 901, 0, ks);
    const uint32_t added = st.allocate();
    st.modify(added);
    st.abortWrite();
    EXPECT_EQ(st.page(root).count(), kBase.size() + 1);
    st.beginWrite();  // an abort of an operation that changed nothing
    st.abortWrite();
    st.endBatch();
  }
  EXPECT_EQ(std::filesystem::file_size(path), sizeBefore);
  expectHolds(path, modelOf({kBase, Entries{{"A00001", 900}}}));
}

TEST(Batch, AStoreClosedWithABatchOpenWritesItAndAnExclusiveStoreHasNone) {
  TempDir dir;
  const std::string path = dir.file("C.NTX");
  buildIndex(path, 6, kBase);
  {
    rt::ntx::Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
    ix.holdChanges();
    for (const auto& [k, r] : kTen) ix.insert(k, r);
  }
  expectHolds(path, modelOf({kBase, kTen}));
  {
    rt::ntx::Index ix(path, false, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
    ix.holdChanges();
    EXPECT_FALSE(ix.store().inBatch());
    for (const auto& [k, r] : kMany) ix.insert(k, r);
    ix.releaseChanges();
  }
  expectHolds(path, modelOf({kBase, kTen, kMany}));
}

// A stop at every write of the batch's end: the next reader finds the tree as it was before the
// batch or with all of it.
TEST(Batch, AStopAtAnyWriteOfTheEndLeavesTheTreeBeforeOrAfterTheWholeBatch) {
  for (const Entries* added : {&kTen, &kMany}) {
    SCOPED_TRACE(added->size());
    const Model before = modelOf({kBase}), after = modelOf({kBase, *added});
    bool sawBefore = false, sawAfter = false, finished = false;
    for (int cut = 1; cut < 100 && !finished; ++cut) {
      TempDir dir;
      const std::string path = dir.file("K.NTX");
      buildIndex(path, 6, kBase);
      const int code = qbtest::exitCutAtIndexWrite(cut, [&] {
        rt::ntx::Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
        ix.holdChanges();
        for (const auto& [k, r] : *added) ix.insert(k, r);
        ix.releaseChanges();
      });
      ASSERT_GE(code, 0);
      ASSERT_NE(code, 2);
      finished = code == 0;
      Model seen;
      {
        rt::ntx::Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());  // rolls back a change cut off halfway
        seen = walked(ix);
      }
      EXPECT_TRUE(seen == before || seen == after) << "cut at write " << cut << ": " << seen.size() << " entries";
      sawBefore |= seen == before;
      sawAfter |= seen == after;
      expectHolds(path, seen);
    }
    EXPECT_TRUE(finished);
    EXPECT_TRUE(sawBefore);
    EXPECT_TRUE(sawAfter);
  }
}

// Two real processes: while one holds a batch open, the other reads without the lock at once and
// sees the tree of before the batch, whole; a read under the lock waits for the batch's end and
// then sees every key of it.
TEST(Batch, AnotherProcessSeesTheTreeOfBeforeTheBatchUntilItsEnd) {
  TempDir dir;
  const std::string path = dir.file("T.NTX");
  buildIndex(path, 6, kBase);
  struct Flags {
    std::atomic<int> childReady{0}, batchOpen{0}, readDone{0}, ending{0};
    std::atomic<int> readWhileOpen{0}, sawBefore{0}, waitedForEnd{0}, sawAfter{0};
  };
  void* mem = ::mmap(nullptr, sizeof(Flags), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mem, MAP_FAILED);
  Flags* f = new (mem) Flags;
  auto waitFor = [](std::atomic<int>& flag) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (flag.load() == 0 && std::chrono::steady_clock::now() < until) ::usleep(100);
    return flag.load() != 0;
  };
  Child reader([&] {
    try {
      rt::ntx::Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
      walkForward(ix);  // pages cached from before the batch
      f->childReady = 1;
      if (!waitFor(f->batchOpen)) return 4;
      const Model seen = walked(ix);
      f->readWhileOpen = f->ending.load() == 0;
      f->sawBefore = seen == modelOf({kBase});
      f->readDone = 1;
      rt::ntx::PageStore locked(path, true, rt::ntx::PageAccess::Mapped, -1, rt::fs::localDisk());  // its open reads under the lock
      f->waitedForEnd = f->ending.load() != 0;
      f->sawAfter = walked(ix) == modelOf({kBase, kMany});
    } catch (...) {
      return 2;
    }
    return 0;
  });
  rt::ntx::Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
  ASSERT_TRUE(waitFor(f->childReady));
  ix.holdChanges();
  for (const auto& [k, r] : kMany) ix.insert(k, r);
  f->batchOpen = 1;
  EXPECT_TRUE(waitFor(f->readDone));
  EXPECT_TRUE(waitUntil([&] { return lockQueuedOn(path); }));  // the child's read under the lock waits
  f->ending = 1;
  ix.releaseChanges();
  const Ending end = reader.wait();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, 0);
  EXPECT_TRUE(f->readWhileOpen.load()) << "the read without the lock waited for the batch";
  EXPECT_TRUE(f->sawBefore.load());
  EXPECT_TRUE(f->waitedForEnd.load()) << "a read under the lock went in during the batch";
  EXPECT_TRUE(f->sawAfter.load());
  ::munmap(mem, sizeof(Flags));
}

}  // namespace
}  // namespace qbtest
