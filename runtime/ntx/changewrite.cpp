// How the page store writes a change of the tree, and puts back one cut off halfway: the journal of
// the pages a change of several pages overwrites, the marks on the header while pages are being
// written, the pages in file order, the final header; the roll-back from the journal.
#include "runtime/ntx/pagestore.h"

#include <array>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/fs/filelock.h"
#include "runtime/ntx/damage.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"

namespace rt::ntx {

// A writer stopped (killed, crashed) in the middle of a change of several pages: the pages as they
// were before it are in the journal. Done under the exclusive index lock; the caller's lock is
// given back as it was. The journal must be the marked change's own (the marked header is the
// journal's header with the marks): another's before-images would put back pages of another
// tree, and the index is then damaged. The header put back takes a new version: a reader without
// the lock that began before the change and looks at the header after the roll-back must not
// take the version it began with for no change, having perhaps read pages of the change.
void PageStore::rollBack() {
  const IndexLock had = lock_;
  const bool relock = shared_ && had != IndexLock::Write;
  if (relock) {
    unlockIndex();
    lockIndex(true);
  }
  auto restoreLock = [&] {
    if (relock) {
      unlockIndex();
      if (had == IndexLock::Read) lockIndex(false);
    }
  };
  try {
    unsigned char buf[kPageSize];
    if (!file_.readFull(0, buf, kPageSize)) damaged(path());
    if (marked(buf, kPendingAt, kPendingMark)) {  // nobody did it meanwhile
      std::optional<Journal::Before> before = journal_.load();
      if (!before || before->header.size() != kPageSize || before->fileSize < 2 * kPageSize) damaged(path());
      std::string& header = before->header;
      const auto* marks = reinterpret_cast<const char*>(buf);
      if (header.compare(0, kBusyAt, marks, kBusyAt) != 0 ||
          header.compare(kPendingAt + sizeof kPendingMark, std::string::npos, marks + kPendingAt + sizeof kPendingMark,
                         kPageSize - kPendingAt - sizeof kPendingMark) != 0)
        damaged(path());
      for (const auto& [off, bytes] : before->pages) file_.write(off, bytes);
      file_.forgetMapReach();
      if (file_.setSize(before->fileSize) != 0) damaged(path());
      bumpVersion(reinterpret_cast<unsigned char*>(header.data()));
      if (shared_) {  // as a change ends (writePages()): the new version still marked busy, then the mark off
        std::string stillBusy = header;
        std::memcpy(stillBusy.data() + kBusyAt, kBusyMark, sizeof kBusyMark);
        file_.write(0, stillBusy);
      }
      file_.write(0, header);
    }
    dropCache();
    seen_.bytes.clear();
    fileSize_ = 0;
  } catch (...) {
    restoreLock();
    throw;
  }
  restoreLock();
}

// The changed pages and the header written as one change against the file's `old` header and
// size. On a failure the file is put back, the cache forgotten, the lock released.
void PageStore::writeChange(const Header& old, uint64_t oldSize) {
  try {
    writePages(old, oldSize);
  } catch (...) {
    putBackAfterFailedWrite();
    // What reached the file is unknown: forget everything cached and read it afresh next time.
    dropCache();
    seen_.bytes.clear();
    fileSize_ = 0;
    unlockIndex();
    throw;
  }
}

// A write of a shared change failed (a full disk, an I/O error) with the index lock still held:
// a change of several pages is rolled back from its journal at once, and the busy mark of a
// change of one page (whose tree is whole either way) is taken off. When that fails too, the marks
// stay and the next reader under the lock does the same: the caller reports the first failure.
void PageStore::putBackAfterFailedWrite() {
  try {
    unsigned char buf[kPageSize];
    if (!file_.readFull(0, buf, kPageSize)) return;
    if (marked(buf, kPendingAt, kPendingMark)) {
      rollBack();
      if (!file_.readFull(0, buf, kPageSize)) return;
    }
    if (marked(buf, kBusyAt, kBusyMark)) {
      std::memset(buf + kBusyAt, 0, sizeof kBusyMark);
      file_.write(0, std::string(reinterpret_cast<char*>(buf), kPageSize));
    }
  } catch (...) {
  }
}

// Before the first page of a change of several pages is overwritten, the header's unsynced mark
// is on disk: put on and forced there when missing; when present, forced there by this store once
// (its writer may have been stopped before forcing it). Held under the index lock (shared).
void PageStore::relyOnUnsyncedMark() {
  if (putUnsyncedMark() && !forceUnsyncedMark()) throw rt::Error(rt::texts::kIndexWrite, path());
}

// The mark on the header (written when missing) and in header_, under the index lock; true when
// this store has still to force it to disk.
bool PageStore::putUnsyncedMark() {
  // Held before the mark is written or taken: a mark is never seen without a holder while its
  // writer lives.
  if (!holdingMark_) {
    if (!file_.files().tryLock(file_.fd(), rt::fs::kIndexMarkLock, 1, rt::fs::LockKind::Read))
      throw rt::Error(rt::texts::kIndexWrite, path());
    holdingMark_ = true;
  }
  unsigned char buf[kPageSize];
  if (!file_.loadHeaderPage(buf)) throw rt::Error(rt::texts::kIndexWrite, path());
  std::string mark;
  if (markedUnsynced(buf)) mark.assign(reinterpret_cast<char*>(buf) + kUnsyncedAt, kUnsyncedSize);
  if (mark.empty()) {
    mark = unsyncedMark(file_.files());
    std::memcpy(buf + kUnsyncedAt, mark.data(), kUnsyncedSize);
    file_.write(0, std::string(reinterpret_cast<char*>(buf), kPageSize));
  }
  header_.unsynced = mark;
  if (mark == durableMark_) return false;
  markToForce_ = std::move(mark);
  markSent_ = false;
  return true;
}

bool PageStore::forceUnsyncedMark() {
  if (markToForce_.empty()) return true;
  if (!file_.sync()) return false;
  durableMark_ = std::move(markToForce_);
  markToForce_.clear();
  markSent_ = false;
  return true;
}

bool PageStore::sendUnsyncedMark(int syncedFd) {
  markSent_ = !markToForce_.empty() && file_.files().sendToDisk(file_.fd(), syncedFd);
  return markSent_;
}

void PageStore::unsyncedMarkSynced() {
  if (!markSent_) return;
  durableMark_ = std::move(markToForce_);
  markToForce_.clear();
  markSent_ = false;
}

bool PageStore::markAhead() {
  if (durability_ == Durability::Scratch || lock_ != IndexLock::None || inBatch()) return false;
  try {
    // Under the lock and with the header looked at again: a change a stopped writer left halfway
    // is put back first, its header as it was.
    lockFresh(true);
    const bool toForce = putUnsyncedMark();
    unlockIndex();
    if (toForce) file_.startWriteback();  // under way while the caller writes its journal
    // Taken off at the close, as after a change relying on it.
    wroteUnsynced_ = true;
    return toForce;
  } catch (const rt::Error&) {
    // The change itself meets what went wrong, where it would have without this.
    if (lock_ != IndexLock::None) unlockIndex();
    markToForce_.clear();
    return false;
  }
}

// A store that wrote changes relying on the mark, at its close: the whole file forced to disk
// (every terminal's writes, under the index lock) and then the mark taken off, when no change is
// pending. A file already on disk as this store last wrote it (made durable since by whoever
// forced it, and changed by nobody after) is not forced again. Another terminal's next change of
// several pages puts the mark on again. A failure leaves the mark: the index is then built again
// after the next boot, which costs time and loses nothing.
void PageStore::takeOffUnsyncedMark() {
  try {
    if (shared_) lockIndex(true);
    unsigned char buf[kPageSize];
    if (file_.loadHeaderPage(buf) && markedUnsynced(buf) && !unsyncedFromAnotherBoot(file_.files(), buf) &&
        !marked(buf, kPendingAt, kPendingMark) && (file_.onDiskAsWritten(buf) || file_.sync())) {
      std::memset(buf + kUnsyncedAt, 0, kUnsyncedSize);
      file_.write(0, std::string(reinterpret_cast<char*>(buf), kPageSize));
    }
  } catch (...) {
  }
  if (lock_ != IndexLock::None) unlockIndex();
  file_.files().unlock(file_.fd(), rt::fs::kIndexMarkLock, 1);
  holdingMark_ = wroteUnsynced_ = false;
}

void PageStore::writePages(const Header& oldHeader, uint64_t oldFileSize) {
  const std::vector<uint32_t> offs = cache_.dirtyInOrder();
  const bool scratch = durability_ == Durability::Scratch;
  // Another terminal reads the file as soon as the lock goes (shared), and this process may be
  // killed at any write. A change of one page needs nothing more: the header (new version) first,
  // then the page, and the tree is whole after either (shared, the header is marked busy before
  // its version changes: see below). A change of several pages first saves the pages it
  // overwrites in the journal and marks the header; the mark goes with the final header.
  // An exclusive store writes the changes of many operations at once: the same, against the file
  // as it was written last (its header and size read back here). So does a batch (shared),
  // against the header and size the file had when the batch took the lock.
  // Header pages are put together in buffers of their own on the stack, not in strings.
  using Page = std::array<char, kPageSize>;
  Page h;
  const char* marked = nullptr;  // the header as written marked busy before the pages (shared)
  if (headerDirty_) {
    const Header* old = &oldHeader;
    uint64_t oldSize = oldFileSize;
    Header onDisk;
    Page diskHeader;
    if (!shared_) {
      auto* hb = reinterpret_cast<unsigned char*>(diskHeader.data());
      if (!file_.readFull(0, hb, kPageSize) || !file_.size(oldSize)) throw rt::Error(rt::texts::kIndexWrite, path());
      onDisk = decodeHeader(hb, path());
      old = &onDisk;
    }
    // A scratch file is written as a change of one page is, whatever it changes.
    bool onePage = scratch || (offs.size() <= 1 && old->root == header_.root && old->freePage == header_.freePage);
    if (!onePage) {
      relyOnUnsyncedMark();
      if (!shared_) std::memcpy(diskHeader.data() + kUnsyncedAt, header_.unsynced.data(), kUnsyncedSize);
    }
    auto* hp = reinterpret_cast<unsigned char*>(h.data());
    if (onePage) {
      // The header written before the page of a change of one page keeps no count of entries: a
      // stop or failed write between the two leaves the old tree under the new version, which a
      // count would then belie; the final header (below) carries it.
      encodeHeaderInto(header_, hp);
      std::memset(hp + kEntriesAt, 0, kEntriesSize);
    } else if (shared_) {
      // the old header with the unsynced mark this change relies on
      encodeHeaderInto(*old, hp);
      if (header_.unsynced.size() == kUnsyncedSize) std::memcpy(hp + kUnsyncedAt, header_.unsynced.data(), kUnsyncedSize);
      else std::memset(hp + kUnsyncedAt, 0, kUnsyncedSize);
    } else {
      h = diskHeader;
    }
    if (!onePage) {
      std::vector<std::pair<uint32_t, const std::string*>> before;
      for (uint32_t off : offs) {
        if (off + kPageSize > oldSize) continue;  // a page added by this change
        PageCache::Cached& c = *cache_.find(off);
        if (c.raw.size() != kPageSize) {
          c.raw.assign(kPageSize, '\0');
          if (!file_.readFull(off, reinterpret_cast<unsigned char*>(c.raw.data()), kPageSize))
            throw rt::Error(rt::texts::kIndexWrite, path());
        }
        before.emplace_back(off, &c.raw);
      }
      // Without the overwritten pages in the journal no page is written: a stop or a failed write
      // halfway would leave a tree nobody can put back. The file stays as it was. The journal is
      // not forced to disk: what a power cut leaves of this change is not put back but built
      // again, the header's mark saying so (unsyncedmark.h).
      if (!journal_.record(std::string_view(h.data(), kPageSize), oldSize, before))
        throw rt::Error(rt::texts::kIndexWrite, path());
      wroteUnsynced_ = true;
      std::memcpy(h.data() + kPendingAt, kPendingMark, sizeof kPendingMark);
      if (shared_) std::memcpy(h.data() + kBusyAt, kBusyMark, sizeof kBusyMark);
      file_.write(0, h.data(), kPageSize);
      if (shared_) marked = h.data();
    } else if (shared_) {
      // Readers without the lock are told pages are being written: the mark first, on the header
      // as it is (in one write with a new version, the version could be seen before the mark),
      // then the new version, still marked; the final header follows the page.
      Page mark;
      encodeHeaderInto(*old, reinterpret_cast<unsigned char*>(mark.data()));
      std::memcpy(mark.data() + kBusyAt, kBusyMark, sizeof kBusyMark);
      std::memcpy(h.data() + kBusyAt, kBusyMark, sizeof kBusyMark);
      if (mark != h) file_.write(0, mark.data(), kPageSize);
      file_.write(0, h.data(), kPageSize);
      marked = h.data();
    } else {
      file_.write(0, h.data(), kPageSize);
      seen_.bytes.assign(h.data() + 2, 10);
      headerDirty_ = header_.counted;  // the count goes on after the pages
    }
  }
  // Ascending offsets, neighbours written together; the header last. Each page is encoded into
  // its cached bytes and written from there.
  std::vector<const std::string*> run;
  run.reserve(offs.size());
  uint32_t runStart = 0;
  for (uint32_t off : offs) {
    PageCache::Cached& c = *cache_.find(off);
    if (!run.empty() && off != runStart + run.size() * kPageSize) {
      file_.writeRun(runStart, run);
      run.clear();
    }
    if (run.empty()) runStart = off;
    c.raw.resize(kPageSize);
    encodeNode(c.node, header_.keySize, header_.maxKeys, reinterpret_cast<unsigned char*>(c.raw.data()));
    c.epoch = epoch_;
    run.push_back(&c.raw);
  }
  if (!run.empty()) file_.writeRun(runStart, run);
  cache_.markAllClean();
  if (headerDirty_) {
    Page last;
    encodeHeaderInto(header_, reinterpret_cast<unsigned char*>(last.data()));
    // The count of entries is read under the lock only (readHeader() takes it afresh there), so it
    // may change in the write that takes the marks off.
    auto differs = [](const char* a, const char* b) {
      constexpr size_t after = kEntriesAt + kEntriesSize;
      return std::memcmp(a, b, kEntriesAt) != 0 || std::memcmp(a + after, b + after, kBusyAt - after) != 0;
    };
    if (marked && differs(marked, last.data())) {
      // A reader without the lock takes an unmarked header with its version as the sign that no
      // page changed (beginUnlockedRead()). The bytes of one write are not seen in their order
      // by every other processor, so a header changes only between writes that only put the
      // marks on and take them off: the new header goes first still marked busy, and the marks
      // come off in a write of their own. Whoever sees them off sees the new version too.
      Page stillBusy = last;
      std::memcpy(stillBusy.data() + kBusyAt, kBusyMark, sizeof kBusyMark);
      file_.write(0, stillBusy.data(), kPageSize);
    }
    file_.write(0, last.data(), kPageSize);
    seen_.bytes.assign(last.data() + 2, 10);
    headerDirty_ = false;
  }
}

}  // namespace rt::ntx
