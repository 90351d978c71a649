// The roll-back of an index change of several pages: after a power cut the index is as before the
// change, as after it, or carries the unsynced mark of the boot the cut ended (to be built again
// from its table); a journal that is not the marked change's is never used, and a roll-back gives
// the header a new version, so that a reader without the lock that began before the change does not
// keep pages of it (a writer in another process, killed or failing on a full disk).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>

#include "tests/support/testdisk.h"
#include "runtime/fs/diskspace.h"
#include "runtime/ntx/journal.h"
#include "runtime/ntx/unsyncedmark.h"
#include "runtime/value/error.h"
#include "tests/runtime/ntx/ntx_fixture.h"
#include "tests/runtime/ntx/wideindex.h"
#include "tests/support/crashimage.h"

namespace qbtest {
namespace {

using wide::build;
using wide::entries;
using wide::modelOf;

std::string headerOf(const std::string& bytes) { return bytes.substr(0, rt::ntx::kPageSize); }

// A change recorded as it went to the files: the index's unsynced writes all reached the disk at a
// cut, the journal's only as far as a sync took them. After the restart, in another boot, the change
// is whole or absent, or the index is not trusted (its header carries the unsynced mark of the boot
// the cut ended), never rolled back with the journal of the change before it.
TEST(IndexJournal, AChangeCutByAPowerCutIsWholeAbsentOrNotTrusted) {
  TempDir dir;
  const std::string path = dir.file("J.NTX");
  build(path, 1500);
  {
    rt::ntx::Index w(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
    w.insertMany(entries(400, 1, 100000));  // the journal of this change stays on disk
  }
  const Model before = modelOf(path);
  const crashimage::Files durable = crashimage::snapshot(dir.path());
  std::vector<crashimage::Op> ops;
  {
    crashimage::Recorder rec(dir.path());
    {
      rt::ntx::Index w(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
      w.insertMany(entries(400, 2, 200000));
    }  // closed: the file forced to disk and the mark taken off
    ops = std::move(rec.ops);
  }
  const Model after = modelOf(path);
  ASSERT_NE(before, after);
  size_t marked = 0, untrusted = 0, whole = 0;
  for (size_t cut = 0; cut <= ops.size(); ++cut) {
    const crashimage::Disk disk = crashimage::replay(durable, ops, cut);
    crashimage::Files image;
    for (const auto& [name, id] : disk.live) {
      const crashimage::FileState& f = disk.files.at(id);
      std::string bytes = f.durable;
      if (name == "J.NTX")
        for (const crashimage::Pending& p : f.pending) crashimage::apply(bytes, p);
      image[name] = std::move(bytes);
    }
    const std::string& head = image["J.NTX"];
    marked += head.compare(rt::ntx::kPendingAt, 4, rt::ntx::kPendingMark, 4) == 0;
    TempDir restart;
    crashimage::writeFiles(restart.path(), image);
    const std::string at = "cut after change " + std::to_string(cut) + " of " + std::to_string(ops.size()) +
                           (cut ? " (" + crashimage::describe(ops[cut - 1]) + ")" : std::string());
    qbtest::disk().boot = "boot-after-the-cut";
    try {
      const Model got = modelOf(restart.file("J.NTX"));
      EXPECT_TRUE(got == before || got == after) << at << ": " << got.size() << " entries";
      EXPECT_TRUE(scanNtx(restart.file("J.NTX")).problems.empty()) << at;
      whole += got == after;
    } catch (const rt::ntx::UntrustedAfterCut&) {
      EXPECT_TRUE(rt::ntx::markedUnsynced(reinterpret_cast<const unsigned char*>(head.data()))) << at;
      ++untrusted;
    } catch (const rt::Error& e) {
      ADD_FAILURE() << at << ": " << e.what();
    }
    qbtest::disk().boot.reset();
  }
  EXPECT_GT(marked, 0u);     // some cuts did leave the marked header on disk
  EXPECT_GT(untrusted, 0u);  // and those are not trusted
  EXPECT_GT(whole, 0u);      // the mark is off once the file is on disk
}

// A marked header beside the journal of the change before it (the mark of a later change reached
// the disk, that change's journal did not): the index is damaged, and nothing is put back with
// the before-images of another change.
TEST(IndexJournal, AJournalThatIsNotTheMarkedChangesIsNeverRolledBack) {
  TempDir dir;
  const std::string path = dir.file("J.NTX");
  build(path, 1500);
  {
    rt::ntx::Index w(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
    w.insertMany(entries(400, 1, 100000));
  }
  const std::string journalOfFirst = dir.read("J.NTJ");
  const std::string headerAfterFirst = headerOf(dir.read("J.NTX"));
  {
    rt::ntx::Index w(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
    w.insertMany(entries(400, 2, 200000));
  }
  std::string bytes = dir.read("J.NTX");
  std::string marked = headerAfterFirst;  // the second change's mark, on the header it began from
  std::memcpy(marked.data() + rt::ntx::kPendingAt, rt::ntx::kPendingMark, 4);
  std::memcpy(marked.data() + rt::ntx::kBusyAt, rt::ntx::kBusyMark, 4);
  bytes.replace(0, rt::ntx::kPageSize, marked);
  dir.put("J.NTX", bytes);
  dir.put("J.NTJ", journalOfFirst);
  EXPECT_THROW(rt::ntx::Index(path, true), rt::Error);
  EXPECT_EQ(dir.read("J.NTX"), bytes);
}

// --- A reader without the lock and a change put back -------------------------------------------

// The stages of one try, in memory shared by the two processes.
enum Stage : int { kReady, kJournalWritten, kGo, kPagesWritten, kGoOn, kPutBack };

void waitFor(std::atomic<int>& stage, int want) {
  while (stage.load() < want) {
  }
}

// The same in the reader: false when the writer ended first.
bool waitFor(std::atomic<int>& stage, int want, Child& writer) {
  for (int k = 0; stage.load() < want; ++k)
    if (k % 1024 == 0 && !writer.running()) return stage.load() >= want;
  return true;
}

enum class PutBack { WriterKilled, WriteFailed };

struct Try {
  bool accepted = false;  // the reader accepted what it read
  bool tookChangedPage = false;
};

// The writer (a child) writes the journal of a change of several pages; the reader (this process)
// begins without the lock; the writer writes the marked header and a first run of pages, then is
// killed (the change rolled back by the next open that looks at the header under the lock) or has
// its next write fail as on a full disk (rolled back by itself); the reader has meanwhile taken a
// page of the change from the file. The whole try is held inside the few milliseconds for which
// header bytes seen equal are taken for no change (the version clock stands still), as it may well
// fit in them on a quick disk.
Try tryOnce(PutBack how, std::atomic<int>& stage) {
  TempDir dir;
  const std::string path = dir.file("R.NTX");
  build(path, 600);
  const Model before = modelOf(path);
  const std::string file = dir.read("R.NTX");
  // The file as it is now, to find the pages the change wrote without reading it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  void* map = ::mmap(nullptr, file.size(), PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) return {};
  const char* onDisk = static_cast<const char*>(map);
  stage.store(kReady);
  rt::ntx::PageStore reader(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());  // opened first: the writer holds the index lock from its journal on
  Child writer([&] {
    // the hooks' state first: the index's close, after the last write, still reports its sync
    int writes = 0;
    bool failOnce = false;
    bool journalled = false;
    rt::ntx::Index w(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
    const std::vector<rt::ntx::Entry> more = entries(20, 1, 100000, 90);  // pages apart in the file
    qbtest::disk().writeFault = [&] {
      const bool now = failOnce;
      failOnce = false;
      return now ? ENOSPC : 0;
    };
    qbtest::disk().watch = [&](const qbtest::FileChange& c) {
      if (c.kind == qbtest::ChangeKind::Write && endsWith(c, ".NTJ") && !journalled) {
        // The journal is written; the marked header comes next.
        journalled = true;
        stage.store(kJournalWritten);
        waitFor(stage, kGo);
        return;
      }
      if (!journalled || c.kind != qbtest::ChangeKind::Write || !endsWith(c, ".NTX") || ++writes != 2) return;
      // The marked header and a first run of pages are in the file.
      stage.store(kPagesWritten);
      waitFor(stage, kGoOn);
      if (how == PutBack::WriterKilled) ::raise(SIGKILL);
      failOnce = true;
    };
    try {
      w.insertMany(more);
    } catch (const rt::Error&) {
      stage.store(kPutBack);
      return 0;
    }
    return 1;
  });
  // Whatever way the try ends, the map is let go (and the writer gone with its object).
  struct Unmap {
    void* map;
    size_t size;
    ~Unmap() { ::munmap(map, size); }
  } unmap{map, file.size()};
  Try t;
  if (!waitFor(stage, kJournalWritten, writer)) {
    ADD_FAILURE() << "the writer ended before its change";
    return t;
  }
  if (!reader.beginUnlockedRead()) {
    ADD_FAILURE() << "the reader could not begin without the lock";
    return t;
  }
  stage.store(kGo);
  if (!waitFor(stage, kPagesWritten, writer)) {
    ADD_FAILURE() << "the writer ended before its pages";
    return t;
  }
  for (size_t at = rt::ntx::kPageSize; at + rt::ntx::kPageSize <= file.size(); at += rt::ntx::kPageSize) {
    // The root is cached from the open: its bytes of before the change would be taken from there.
    if (at == reader.header().root || file.compare(at, rt::ntx::kPageSize, onDisk + at, rt::ntx::kPageSize) == 0)
      continue;
    try {
      reader.page(static_cast<uint32_t>(at));
      t.tookChangedPage = true;
    } catch (...) {
    }
    break;
  }
  stage.store(kGoOn);
  if (how == PutBack::WriteFailed) {
    if (!waitFor(stage, kPutBack, writer)) {
      ADD_FAILURE() << "the write did not fail";
      return t;
    }
  } else {
    writer.wait();
    rt::ntx::Index next(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());  // puts the change back as it opens
  }
  t.accepted = reader.finishUnlockedRead();
  reader.endUnlockedRead();
  const Ending end = writer.wait();
  EXPECT_EQ(modelOf(path), before);
  EXPECT_TRUE(how == PutBack::WriterKilled ? end.killed() : end.exitedWith(0));
  return t;
}

TEST(RollBack, AReaderWithoutTheLockThatBeganBeforeAChangePutBackDoesNotAcceptIt) {
  void* mem = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mem, MAP_FAILED);
  auto* stage = new (mem) std::atomic<int>(kReady);
  qbtest::disk().clock = [] { return int64_t{1'000'000'000}; };
  for (PutBack how : {PutBack::WriterKilled, PutBack::WriteFailed}) {
    SCOPED_TRACE(how == PutBack::WriterKilled ? "writer killed" : "write failed");
    const Try t = tryOnce(how, *stage);
    EXPECT_TRUE(t.tookChangedPage);
    EXPECT_FALSE(t.accepted);
  }
  qbtest::disk().clock = nullptr;
  ::munmap(mem, sizeof(std::atomic<int>));
}

}  // namespace
}  // namespace qbtest
