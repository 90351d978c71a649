// Shared reads without the index lock: a reader with a tiny cache takes its pages from the file
// while another process splits and merges pages all over the tree, and never gives a wrong answer;
// a busy mark left by a killed writer only sends readers to the lock until the next change; with
// plain writes (the map of the header is only read), a change marks the header busy before its
// version changes and takes the mark off in a write of its own after its pages.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>

#include "tests/support/testdisk.h"
#include "runtime/fs/filelock.h"
#include "runtime/fs/localfile.h"
#include "runtime/ntx/format.h"
#include "runtime/ntx/unsyncedmark.h"
#include "tests/runtime/ntx/ntx_fixture.h"
#include "tests/support/crashimage.h"

namespace qbtest {
namespace {

// Wide keys: few per page, a deep tree, a split or merge at almost every change.
constexpr size_t kKeySize = 64;
std::string wide(uint32_t v) {
  std::string k = "A" + std::to_string(v);
  k.resize(kKeySize, ' ');
  return k;
}
std::string anchor(uint32_t n) { return wide(1000000 + n * 4); }      // never changed
std::string absent(uint32_t n) { return wide(1000000 + n * 4 + 2); }  // never there
std::string churn(uint32_t n) { return wide(1000001 + (n * 2654435761u) % 20000 * 4); }  // between anchors
uint32_t numberOf(const std::string& key) { return static_cast<uint32_t>(std::stoul(key.substr(1))); }

// An index at `path` of the first `n` anchors, anchor k for record k + 1.
void buildAnchors(const std::string& path, uint32_t n) {
  std::vector<std::pair<std::string, uint32_t>> entries;
  for (uint32_t k = 0; k < n; ++k) entries.emplace_back(anchor(k), k + 1);
  buildIndex(path, kKeySize, entries);
}

// The busy mark a writer killed while it wrote leaves on the header.
void markBusy(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, rt::ntx::kBusyMark, 4, rt::ntx::kBusyAt), 4);
  ::close(fd);
}

TEST(UnlockedRead, ReaderDuringSplitsAndMergesOfAnotherProcessIsNeverWrong) {
  TempDir dir;
  std::string path = dir.file("U.NTX");
  constexpr uint32_t kAnchors = 20000;
  buildAnchors(path, kAnchors);
  void* mem = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mem, MAP_FAILED);
  auto* stop = new (mem) std::atomic<int>(0);
  // Keys scattered between the anchors: splits everywhere, then removals that merge pages.
  Child writer([&] {
    int rc = 0;
    try {
      rt::ntx::Index w(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
      for (uint32_t round = 0; stop->load() == 0 && round < 50; ++round) {
        for (uint32_t n = 0; n < 3000 && stop->load() == 0; ++n) w.insert(churn(n), 500000 + n);
        for (uint32_t n = 0; n < 3000; ++n) w.remove(churn(n), 500000 + n);
      }
    } catch (...) {
      rc = 1;
    }
    return rc;
  });
  constexpr size_t cachePages = 16;  // a tiny cache
  rt::ntx::Index r(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk(), cachePages);
  rt::ntx::PageReads reads;
  r.countReads(&reads);
  std::string bad;
  uint32_t looks = 0;
  for (uint32_t k = 0; bad.empty() && looks < 60000; ++k, ++looks) {
    uint32_t n = (k * 2654435761u) % kAnchors;
    auto e = r.seek(anchor(n));
    if (!e || e->key != anchor(n) || e->recno != n + 1) bad = "seek " + anchor(n);
    auto none = r.seek(absent(n));
    if (none) bad = "found " + absent(n) + " as " + none->key;
    if (e && k % 8 == 0) {  // a short walk: ordered, and the next anchor comes after any churn key
      auto prev = *e;
      for (int i = 0; i < 6 && bad.empty(); ++i) {
        auto nx = r.next(prev);
        if (!nx) break;
        if (!(prev.key < nx->key || (prev.key == nx->key && prev.recno < nx->recno)))
          bad = "walk " + prev.key + " then " + nx->key;
        if (uint32_t v = numberOf(nx->key); v % 2 == 0 && (v % 4 != 0 || nx->recno != (v - 1000000) / 4 + 1))
          bad = "odd entry " + nx->key;
        prev = *nx;
      }
    }
  }
  stop->store(1);
  const Ending end = writer.wait();
  EXPECT_EQ(bad, "") << "after " << looks << " looks";
  EXPECT_TRUE(end.exitedWith(0));
  // The reads did run without the lock, from pages the tiny cache could not hold.
  EXPECT_GT(reads.unlockedFromMap, looks / 4) << "of " << looks;
  ::munmap(mem, sizeof(std::atomic<int>));
}

TEST(UnlockedRead, BusyMarkOfAKilledWriterOnlySendsReadersToTheLock) {
  TempDir dir;
  std::string path = dir.file("B.NTX");
  buildAnchors(path, 5000);
  auto busy = [&] {
    std::ifstream in(path, std::ios::binary);
    char head[rt::ntx::kPageSize];
    in.read(head, sizeof head);
    return std::memcmp(head + rt::ntx::kBusyAt, rt::ntx::kBusyMark, 4) == 0;
  };
  constexpr size_t cachePages = 16;  // a tiny cache
  rt::ntx::Index r(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk(), cachePages);
  rt::ntx::PageReads reads;
  r.countReads(&reads);
  markBusy(path);
  uint64_t before = reads.unlockedFromMap;
  for (uint32_t n = 0; n < 5000; n += 7) {
    auto e = r.seek(anchor(n));
    ASSERT_TRUE(e && e->recno == n + 1) << anchor(n);
  }
  EXPECT_EQ(reads.unlockedFromMap, before);  // every read took the lock
  {
    rt::ntx::Index w(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk(), cachePages);
    w.insert(churn(1), 900000);
  }
  EXPECT_FALSE(busy());
  for (uint32_t n = 0; n < 5000; n += 7) ASSERT_TRUE(r.seek(anchor(n))) << anchor(n);
  EXPECT_GT(reads.unlockedFromMap, before);
  auto e = r.seek(churn(1));
  EXPECT_TRUE(e && e->recno == 900000);
}

// A shared index of 5,000 entries, open twice: a reader that has looked at it, and a writer whose
// writes to the file are recorded.
class HeaderWrites : public testing::Test {
 protected:
  HeaderWrites() {
    buildAnchors(path, 5000);
    r.emplace(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
    r->countReads(&reads);
    EXPECT_TRUE(r->seek(anchor(3)));
    w.emplace(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
  }
  // The writes `change` makes to the index file, in order.
  std::vector<crashimage::Op> writesOf(const std::function<void()>& change) {
    crashimage::Recorder rec(dir.path());
    change();
    std::vector<crashimage::Op> ops;
    for (const crashimage::Op& op : rec.ops)
      if (op.kind == qbtest::ChangeKind::Write && op.name == "H.NTX") ops.push_back(op);
    return ops;
  }
  static bool has(const crashimage::Op& op, size_t at, const char (&mark)[4]) { return op.bytes.compare(at, 4, mark, 4) == 0; }
  TempDir dir;
  std::string path = dir.file("H.NTX");
  rt::ntx::PageReads reads;  // r's
  std::optional<rt::ntx::Index> r, w;
};

TEST_F(HeaderWrites, AChangeOfOnePageMarksItsHeaderBeforeItsNewVersionAndTakesTheMarkOffAlone) {
  const std::vector<crashimage::Op> ops = writesOf([&] { w->insert(churn(1), 900000); });
  // The mark on the header as it was, the new version still marked, the page, the mark off.
  ASSERT_EQ(ops.size(), 4u);
  for (size_t i : {0u, 1u, 3u}) {
    EXPECT_EQ(ops[i].offset, 0u);
    ASSERT_EQ(ops[i].bytes.size(), rt::ntx::kPageSize);
  }
  EXPECT_TRUE(has(ops[0], rt::ntx::kBusyAt, rt::ntx::kBusyMark));
  EXPECT_TRUE(has(ops[1], rt::ntx::kBusyAt, rt::ntx::kBusyMark));
  EXPECT_GE(ops[2].offset, rt::ntx::kPageSize);
  EXPECT_EQ(ops[2].bytes.size(), rt::ntx::kPageSize);
  EXPECT_FALSE(has(ops[3], rt::ntx::kBusyAt, rt::ntx::kBusyMark));
  EXPECT_NE(ops[0].bytes.substr(2, 10), ops[1].bytes.substr(2, 10));  // the version changes under the mark
  // The count of entries goes on with the mark's removal: a stop before the page leaves none to belie
  // the tree.
  const size_t count = rt::ntx::kEntriesAt, countEnd = count + rt::ntx::kEntriesSize;
  EXPECT_EQ(ops[1].bytes.substr(0, count), ops[3].bytes.substr(0, count));
  EXPECT_EQ(ops[1].bytes.substr(countEnd, rt::ntx::kBusyAt - countEnd), ops[3].bytes.substr(countEnd, rt::ntx::kBusyAt - countEnd));
  EXPECT_EQ(ops[1].bytes.substr(count, rt::ntx::kEntriesSize), std::string(rt::ntx::kEntriesSize, '\0'));
  EXPECT_EQ(ops[3].bytes.substr(count, 2), "QB");
  std::ifstream in(path, std::ios::binary);
  std::string head(rt::ntx::kPageSize, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  EXPECT_EQ(head, ops[3].bytes);
  // Another open sees the change through its map, without the lock.
  const uint64_t before = reads.unlockedFromMap;
  auto e = r->seek(churn(1));
  EXPECT_TRUE(e && e->recno == 900000);
  EXPECT_GT(reads.unlockedFromMap, before);
}

TEST_F(HeaderWrites, AChangeOfSeveralPagesTakesItsMarksOffOnlyAfterItsNewHeaderIsWritten) {
  std::vector<rt::ntx::Entry> many;
  for (uint32_t n = 0; n < 400; ++n) many.push_back({churn(n), 700000 + n});
  const std::vector<crashimage::Op> ops = writesOf([&] { w->insertMany(many); });
  std::vector<size_t> headers, pages;
  for (size_t i = 0; i < ops.size(); ++i) (ops[i].offset == 0 ? headers : pages).push_back(i);
  ASSERT_EQ(headers.size(), 4u);
  ASSERT_GE(pages.size(), 2u);
  // Before all, the unsynced mark put on the header as it was (and forced to disk).
  const crashimage::Op& unsynced = ops[headers[0]];
  EXPECT_EQ(headers[0], 0u);
  EXPECT_TRUE(rt::ntx::markedUnsynced(reinterpret_cast<const unsigned char*>(unsynced.bytes.data())));
  EXPECT_FALSE(has(unsynced, rt::ntx::kBusyAt, rt::ntx::kBusyMark) || has(unsynced, rt::ntx::kPendingAt, rt::ntx::kPendingMark));
  headers.erase(headers.begin());
  const crashimage::Op& first = ops[headers[0]];
  const crashimage::Op& stillBusy = ops[headers[1]];
  const crashimage::Op& last = ops[headers[2]];
  EXPECT_EQ(unsynced.bytes.substr(2, 10), first.bytes.substr(2, 10));  // no change of the tree in it
  // The old header marked pending and busy, every page, the new header still busy, then unmarked.
  EXPECT_EQ(headers[0], 1u);
  EXPECT_GT(headers[1], pages.back());
  EXPECT_EQ(headers[2], ops.size() - 1);
  EXPECT_TRUE(has(first, rt::ntx::kPendingAt, rt::ntx::kPendingMark));
  EXPECT_TRUE(has(first, rt::ntx::kBusyAt, rt::ntx::kBusyMark));
  EXPECT_FALSE(has(stillBusy, rt::ntx::kPendingAt, rt::ntx::kPendingMark));
  EXPECT_TRUE(has(stillBusy, rt::ntx::kBusyAt, rt::ntx::kBusyMark));
  EXPECT_FALSE(has(last, rt::ntx::kPendingAt, rt::ntx::kPendingMark));
  EXPECT_FALSE(has(last, rt::ntx::kBusyAt, rt::ntx::kBusyMark));
  EXPECT_NE(first.bytes.substr(2, 10), last.bytes.substr(2, 10));  // a new version
  EXPECT_EQ(stillBusy.bytes.substr(0, rt::ntx::kBusyAt), last.bytes.substr(0, rt::ntx::kBusyAt));
  // Another open sees every entry through its map, without the lock.
  const uint64_t before = reads.unlockedFromMap;
  for (const rt::ntx::Entry& e : many) {
    auto found = r->seek(e.key);
    EXPECT_TRUE(found && found->recno == e.recno);
  }
  EXPECT_GT(reads.unlockedFromMap, before);
}

// The version counts changes in 16 bits: after 65,536 changes that kept the root and the free list,
// the header's bytes are those a reader last saw. Its cached pages must still not be trusted.
TEST(UnlockedRead, AVersionComeRoundIsNotTakenForNoChange) {
  TempDir dir;
  std::string path = dir.file("V.NTX");
  buildAnchors(path, 10);
  rt::ntx::Index reader(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
  rt::ntx::Index writer(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
  ASSERT_FALSE(reader.seek(churn(1)));  // the one page is cached, without that key
  auto headerBytes = [&] {
    std::ifstream in(path, std::ios::binary);
    std::string head(12, '\0');
    in.read(head.data(), 12);
    return head;
  };
  std::string before = headerBytes();
  writer.insert(churn(1), 777);
  for (uint32_t n = 0; n < 32767; ++n) {  // 65,534 more changes in the same page
    writer.insert(churn(2), 888);
    writer.remove(churn(2), 888);
  }
  writer.insert(churn(3), 999);
  ASSERT_EQ(headerBytes(), before);  // version, root and free page as the reader last saw them
  for (int i = 0; i < 2; ++i) {
    auto e = reader.seek(churn(1));
    EXPECT_TRUE(e && e->recno == 777);
    auto f = reader.seek(churn(3));
    EXPECT_TRUE(f && f->recno == 999);
  }
}

// A read without the lock dates what it read by the clock taken after its look at the header: a
// change written between that look and the clock (as a stall of the reader there would leave it) is
// not in what the read saw, and the next read sees it. Were the clock taken before the header, a
// stall there would stretch the time in which equal header bytes are taken for no change.
TEST(UnlockedRead, TheClockOfAReadIsTakenAfterItsHeader) {
  TempDir dir;
  std::string path = dir.file("C.NTX");
  buildAnchors(path, 10);
  rt::ntx::Index reader(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
  rt::ntx::PageReads reads;
  reader.countReads(&reads);
  rt::ntx::Index writer(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
  int64_t now = 1'000'000'000;
  bool changeAtClock = false;
  struct ClockBack {
    ~ClockBack() { qbtest::disk().clock = nullptr; }
  } clockBack;
  qbtest::disk().clock = [&] {
    if (changeAtClock) {
      changeAtClock = false;
      writer.insert(churn(1), 777);
    }
    return now;
  };
  ASSERT_FALSE(reader.seek(churn(1)));  // the one page is cached
  ASSERT_FALSE(reader.seek(churn(1)));
  const uint64_t unlocked = reads.unlockedFromCache;
  ASSERT_GT(unlocked, 0u);
  changeAtClock = true;
  EXPECT_FALSE(reader.seek(churn(1)));  // its header looked at before the change
  EXPECT_FALSE(changeAtClock);
  EXPECT_EQ(reads.unlockedFromCache, unlocked + 1);
  auto e = reader.seek(churn(1));
  EXPECT_TRUE(e && e->recno == 777);
}

// Without the map (a job that reads with plain reads), a tree held whole in the cache is read
// without the index lock while the header shows it unchanged; another process's change, or a change
// under way, sends the read to the lock, which then sees it. A larger tree is read under the lock.
TEST(UnlockedRead, PlainReadsTakeASmallTreeWhollyCachedWithoutTheLockAndSeeAnotherProcesssChange) {
  TempDir dir;
  std::string path = dir.file("S.NTX");
  buildAnchors(path, 10);
  const qbtest::PlainReads plain;
  // The clock held still: on a loaded machine a read stalled past the time in which equal header
  // bytes are trusted goes, rightly, to the lock, which is not what this test looks at.
  struct ClockBack {
    ~ClockBack() { qbtest::disk().clock = nullptr; }
  } clockBack;
  qbtest::disk().clock = [] { return int64_t{1'000'000'000}; };
  rt::ntx::Index r(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());  // its open reads the one page under the lock
  rt::ntx::PageReads reads;
  r.countReads(&reads);
  ASSERT_EQ(r.store().cachedPages(), 1u);
  uint64_t locks = qbtest::disk().indexLockRequests();
  for (uint32_t n = 0; n < 10; ++n) {
    auto e = r.seek(anchor(n));
    EXPECT_TRUE(e && e->recno == n + 1);
  }
  EXPECT_EQ(reads.unlockedFromCache, 10u);
  EXPECT_EQ(qbtest::disk().indexLockRequests(), locks);

  Child writer([&] {
    rt::ntx::Index w(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
    w.insert(churn(1), 777);
    return 0;
  });
  ASSERT_TRUE(writer.wait().exitedWith(0));
  auto e = r.seek(churn(1));
  EXPECT_TRUE(e && e->recno == 777);
  EXPECT_GT(qbtest::disk().indexLockRequests(), locks);
  EXPECT_EQ(reads.unlockedFromCache, 10u);

  // A writer killed while it wrote leaves its busy mark: the reads go to the lock.
  markBusy(path);
  locks = qbtest::disk().indexLockRequests();
  e = r.seek(churn(1));
  EXPECT_TRUE(e && e->recno == 777);
  EXPECT_EQ(reads.unlockedFromCache, 10u);
  EXPECT_GT(qbtest::disk().indexLockRequests(), locks);
}

TEST(UnlockedRead, PlainReadsOfATreeNotWhollyCachedTakeTheLock) {
  TempDir dir;
  std::string path = dir.file("L.NTX");
  buildAnchors(path, 2000);
  const qbtest::PlainReads plain;
  rt::ntx::Index r(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
  rt::ntx::PageReads reads;
  r.countReads(&reads);
  const uint64_t locks = qbtest::disk().indexLockRequests();
  for (uint32_t n = 0; n < 50; ++n) {
    auto e = r.seek(anchor(n * 37));
    EXPECT_TRUE(e && e->recno == n * 37 + 1);
  }
  EXPECT_EQ(reads.unlockedFromCache, 0u);
  EXPECT_EQ(qbtest::disk().indexLockRequests(), locks + 50);
}

}  // namespace
}  // namespace qbtest
