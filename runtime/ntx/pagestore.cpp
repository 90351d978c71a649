// The coordinator of one open index's pages: the index lock, the header looked at again, the
// operation brackets and batches, the pages handed out, changed and allocated. How a change is
// written is in changewrite.cpp, the reads without the lock in unlockedread.cpp.
#include "runtime/ntx/pagestore.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "runtime/fs/filelock.h"
#include "runtime/ntx/damage.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"

namespace rt::ntx {

PageStore::PageStore(const std::string& path, bool shared, PageAccess access, int fd, rt::fs::FileSystem& files,
                     size_t cachePages)
    : file_(path, shared, access, fd, files), shared_(shared), journal_(path, files), cache_(cachePages) {
  try {
    // A terminal that builds the file again (after a power cut) holds its index lock until the new
    // file is at the name: the first look at the header, under the lock, is at the file at the
    // name, never at one that was replaced meanwhile and that nobody else would see again.
    for (int replaced = 0;; ++replaced) {
      if (shared_) file_.mapHeader();
      lockIndex(false);
      // The look at the open file's identity tells its size too, under the lock the first look
      // at the header is made under: that look need not ask it again.
      if (file_.atName(&sizeAtOpen_)) break;
      unlockIndex();
      if (replaced == kReopenings) throw rt::Error(rt::texts::kIndexOpen, path, true);
      file_.reopenAtName();
    }
    refresh();
    sizeAtOpen_ = 0;
    page(header_.root);
    endRead();
  } catch (...) {
    if (lock_ != IndexLock::None) unlockIndex();
    throw;
  }
}

PageStore::~PageStore() {
  try {
    flush();
  } catch (...) {
  }
  if (lock_ != IndexLock::None) unlockIndex();
  if (wroteUnsynced_) takeOffUnsyncedMark();
}

void PageStore::lockIndex(bool write) {
  if (!shared_) return;
  const int fd = file_.fd();
  auto kind = write ? rt::fs::LockKind::Write : rt::fs::LockKind::Read;
  // Another terminal holds the index lock for a few microseconds at a time: ask again at once for
  // a while (then giving the processor away between asks) before the slower wait with its pauses.
  bool got = file_.files().tryLock(fd, rt::fs::kIndexLock, 1, kind);
  if (!got) {
    auto start = std::chrono::steady_clock::now();
    for (;;) {
      if ((got = file_.files().tryLock(fd, rt::fs::kIndexLock, 1, kind))) break;
      auto spent = std::chrono::steady_clock::now() - start;
      if (spent >= std::chrono::milliseconds(2)) break;
      if (spent >= std::chrono::microseconds(200)) ::sched_yield();
    }
  }
  if (!got && !file_.files().waitLock(fd, rt::fs::kIndexLock, 1, kind)) throw rt::Error(rt::texts::kIndexLock, path(), true);
  lock_ = write ? IndexLock::Write : IndexLock::Read;
}

void PageStore::unlockIndex() {
  if (lock_ == IndexLock::None) return;
  file_.files().unlock(file_.fd(), rt::fs::kIndexLock, 1);
  lock_ = IndexLock::None;
}

void PageStore::readHeader() {
  unsigned char buf[kPageSize];
  // A first look without the map reads the pages after the header with it: a small index is
  // read whole in one read, which tells its size too.
  uint64_t sizeRead = 0;
  bool readAhead = !file_.mapped() && fileSize_ == 0;
  if (readAhead ? !file_.loadHeaderAhead(buf, sizeRead) : !file_.loadHeaderPage(buf)) damaged(path());
  // Pages written relying on the mark may have been torn by the power cut that ended its boot: no
  // journal can be trusted to put them back either.
  if (untrustedAfterCut(file_.files(), file_.fd(), buf)) throw UntrustedAfterCut(path());
  if (marked(buf, kPendingAt, kPendingMark)) {
    rollBack();
    file_.dropReadAhead();
    readAhead = false;
    sizeRead = 0;
    sizeAtOpen_ = 0;  // the roll-back may have cut the file
    if (!file_.loadHeaderPage(buf)) damaged(path());
  }
  // Another terminal may have put the mark on or taken it off: the header this store writes keeps it as it is.
  if (markedUnsynced(buf)) header_.unsynced.assign(reinterpret_cast<char*>(buf) + kUnsyncedAt, kUnsyncedSize);
  else header_.unsynced.clear();
  seen_.killedWriterMark = marked(buf, kBusyAt, kBusyMark);  // under the lock: its writer is gone
  // The key the open found stays the file's: another index copied over it is not taken for it.
  if (!sameShape(buf)) throw rt::Error(rt::texts::kIndexForeign, path());
  std::string bytes(reinterpret_cast<char*>(buf) + 2, 10);
  const int64_t now = file_.files().coarseNanos();
  const bool recent = versionTrusted(seen_.at, now);  // else equal bytes may be a version come round
  seen_.at = now;
  if (bytes == seen_.bytes && fileSize_ != 0 && recent) {
    // Nobody changed the tree since our last look; a header taken by an unlocked read leaves only
    // the size, and the count of entries (written with the marks' removal), to look at again.
    if (seen_.sizeOlder && !file_.size(fileSize_)) damaged(path());
    decodeEntries(buf, header_);
    seen_.sizeOlder = false;
    return;
  }
  Header h = decodeHeader(buf, path());
  uint64_t size = sizeRead != 0 ? sizeRead : sizeAtOpen_;
  if (size == 0 && !file_.size(size)) damaged(path());
  auto badOffset = [&](uint32_t off) { return off < kPageSize || off % kPageSize != 0 || off + kPageSize > size; };
  if (badOffset(h.root)) damaged(path());
  if (h.freePage != 0 && badOffset(h.freePage)) h.freePage = 0;  // a broken free list only wastes space
  // Another terminal changed the tree. Nothing in the file says which pages: every cached page is
  // checked against the file's bytes the next time it is used (page()), and kept when unchanged.
  if (cache_.anyDirty()) dropCache();  // cannot happen in shared use; an exclusive store reads once
  ++epoch_;
  ++generation_;
  if (readAhead) aheadEpoch_ = epoch_;  // read under this look: the pages of this tree
  header_ = std::move(h);
  seen_.bytes = bytes;
  fileSize_ = size;
  seen_.sizeOlder = seen_.takeAgain = false;
}

bool PageStore::sameShape(const unsigned char* headerPage) {
  const char* now = reinterpret_cast<const char*>(headerPage) + kShapeAt;
  const size_t len = kShapeEnd - kShapeAt;
  if (shape_.empty() || shape_.compare(0, shape_.size(), now, len) == 0) {
    if (shape_.empty()) shape_.assign(now, len);
    return true;
  }
  // Bytes the key's meaning leaves free may differ (after the key text's end: a file of another
  // program written again by ours).
  std::string was(kPageSize, '\0');
  std::memcpy(was.data(), headerPage, kPageSize);
  std::memcpy(was.data() + kShapeAt, shape_.data(), len);
  try {
    const Header a = decodeHeader(reinterpret_cast<const unsigned char*>(was.data()), path());
    const Header b = decodeHeader(headerPage, path());
    if (a.keyText != b.keyText || a.keySize != b.keySize || a.decimals != b.decimals || a.maxKeys != b.maxKeys ||
        a.halfPage != b.halfPage || a.unique != b.unique)
      return false;
  } catch (const rt::Error&) {
    return false;
  }
  shape_.assign(now, len);
  return true;
}

const Header& PageStore::checkedHeader() {
  if (!shared_) {
    if (!file_.atName()) throw ReplacedAtName(path());
    return header_;
  }
  lockFresh(false);
  const bool here = file_.atName();
  unlockIndex();
  if (!here) throw ReplacedAtName(path());
  return header_;
}

const unsigned char* PageStore::headerWithoutLock(unsigned char* copy) const {
  if (file_.coherent()) {
    std::atomic_thread_fence(std::memory_order_acquire);
    return file_.headMap();
  }
  if (file_.headMap() || !file_.coherentFilesystem() || !file_.readFull(0, copy, kPageSize)) return nullptr;
  return copy;
}

// A header read without the lock, unmarked, showing the tree this store last looked at within the
// time equal bytes are trusted for (sequencelock.h): the tree was that one when it was read, as an
// unlocked read of cached pages alone finds it (finishUnlockedRead()), and the look is renewed so.
// The clock is read after the header.
void PageStore::renewSeen(const unsigned char* header) {
  std::atomic_thread_fence(std::memory_order_acquire);
  const int64_t now = file_.files().coarseNanos();
  if (seen_.bytes.size() == 10 && !seen_.takeAgain && std::memcmp(header + 2, seen_.bytes.data(), 10) == 0 &&
      versionTrusted(seen_.at, now))
    seen_.at = now;
}

void PageStore::checkFile() {
  unsigned char copy[kPageSize];
  if (shared_ && lock_ == IndexLock::None && shape_.size() == kShapeEnd - kShapeAt) {
    if (const unsigned char* head = headerWithoutLock(copy);
        head && !changeUnderWay(head) && !unsyncedFromAnotherBoot(file_.files(), head) &&
        std::memcmp(head + kShapeAt, shape_.data(), shape_.size()) == 0) {
      if (head == copy) renewSeen(copy);
      if (!file_.atName()) throw ReplacedAtName(path());
      return;
    }
  }
  checkedHeader();
}

std::optional<uint32_t> PageStore::countWithoutLock() {
  if (!shared_ || lock_ != IndexLock::None || shape_.size() != kShapeEnd - kShapeAt || header_.unique)
    return std::nullopt;
  unsigned char copy[kPageSize];
  const unsigned char* head = headerWithoutLock(copy);
  if (!head || changeUnderWay(head) || unsyncedFromAnotherBoot(file_.files(), head) ||
      std::memcmp(head + kShapeAt, shape_.data(), shape_.size()) != 0)
    return std::nullopt;
  Header seen;
  seen.version = getU16(head + 2);
  decodeEntries(head, seen);
  if (!seen.counted) return std::nullopt;
  // A change that began while the count was read sends the look to the lock: in the map, its
  // marks seen now; in a header read, the count and the marks after it read again the same (the
  // first read saw them unmarked).
  if (head == copy) {
    constexpr size_t kTail = kPageSize - kEntriesAt;
    unsigned char again[kTail];
    if (!file_.readFull(kEntriesAt, again, kTail) || std::memcmp(again, copy + kEntriesAt, kTail) != 0)
      return std::nullopt;
    renewSeen(copy);
  } else {
    std::atomic_thread_fence(std::memory_order_acquire);
    if (changeUnderWay(head)) return std::nullopt;
  }
  if (!file_.atName()) throw ReplacedAtName(path());
  return seen.entries;
}

void PageStore::dropCache() {
  cache_.clear();
  ++generation_;
}

void PageStore::refresh() {
  if (shared_ || fileSize_ == 0) readHeader();
  trimCache();
}

// Called between operations only, so that no page handed out by page() goes while in use.
void PageStore::trimCache() {
  if (cache_.size() <= cache_.limit()) return;
  if (!shared_ && cache_.dirtyCount() > cache_.limit() / 2) writePages(header_, fileSize_);  // a long exclusive session
  cache_.trim();
}

void PageStore::beginRead() {
  if (batch_.stage == BatchStage::Holding) {  // the batch's own lock (a read lock taken on it would weaken it) and cache
    trimCache();
    return;
  }
  lockFresh(false);
}

// The index lock taken and the header looked at again; the lock given back when that fails.
void PageStore::lockFresh(bool write) {
  lockIndex(write);
  try {
    refresh();
  } catch (...) {
    unlockIndex();
    throw;
  }
}

void PageStore::endRead() {
  if (batch_.stage != BatchStage::Holding) unlockIndex();
}

void PageStore::beginWrite() {
  if (batch_.stage == BatchStage::Holding) {
    trimCache();
  } else {
    lockFresh(true);
    if (batch_.stage == BatchStage::Open) {
      batch_.stage = BatchStage::Holding;
      batch_.header = header_;
      batch_.fileSize = fileSize_;
    }
  }
  batch_.newlyDirty.clear();
  undo_.begin(header_, fileSize_, headerDirty_);
}

void PageStore::commitWrite() {
  ++generation_;
  header_.version = static_cast<uint16_t>(header_.version + 1);
  headerDirty_ = true;
  undo_.clear();
  batch_.newlyDirty.clear();
  if (batch_.stage == BatchStage::Holding) return;  // written when the batch ends
  if (shared_) writeChange(undo_.header(), undo_.fileSize());
  unlockIndex();
}

void PageStore::beginBatch() {
  if (shared_ && batch_.stage == BatchStage::None) batch_.stage = BatchStage::Open;
}

void PageStore::endBatch() {
  const BatchStage stage = batch_.stage;
  batch_.stage = BatchStage::None;
  if (stage != BatchStage::Holding) return;
  if (cache_.anyDirty() || headerDirty_) writeChange(batch_.header, batch_.fileSize);
  unlockIndex();
}

void PageStore::abortWrite() {
  ++generation_;
  for (size_t i = undo_.size(); i-- > 0;) {
    auto& [off, before] = undo_.entry(i);
    if (before) {
      if (PageCache::Cached* c = cache_.find(off)) c->node = std::move(*before);
    } else if (cache_.holds(off)) {
      cache_.erase(off);
    }
  }
  undo_.clear();
  header_ = undo_.header();
  fileSize_ = undo_.fileSize();
  headerDirty_ = undo_.headerDirty();
  if (batch_.stage == BatchStage::Holding) {
    // The batch's earlier operations stay; the pages only this one changed are the file's again.
    for (uint32_t off : batch_.newlyDirty) cache_.markClean(off);
    batch_.newlyDirty.clear();
    return;
  }
  if (shared_) {
    // The undone pages were never written: their cached bytes are still the file's.
    cache_.markAllClean();
  }
  unlockIndex();
}

const Node* PageStore::heldPage(uint32_t offset) {
  PageCache::Cached* c = cache_.find(offset);
  if (!c || !usable(*c, offset)) return nullptr;
  cache_.touch(*c);
  return &c->node;
}

const Node& PageStore::page(uint32_t offset) {
  PageCache::Cached* c = cache_.find(offset);
  if (c && usable(*c, offset)) {
    cache_.touch(*c);
    return c->node;
  }
  if (attempt_.source != Source::None) return pageFromMap(offset, c);
  if (offset < kPageSize || offset % kPageSize != 0 || offset + kPageSize > fileSize_) damaged(path());
  // Without the map, through the read-ahead buffer: pages looked up one after another (the
  // newest records' keys) often lie side by side, and one read brings in the next few.
  const unsigned char* src = filePage(offset);
  std::string raw;
  if (!src) {
    raw.assign(kPageSize, '\0');
    src = reinterpret_cast<unsigned char*>(raw.data());
    if (!file_.readFull(offset, const_cast<unsigned char*>(src), kPageSize)) damaged(path());
  }
  if (c && c->raw.size() == kPageSize && std::memcmp(c->raw.data(), src, kPageSize) == 0) {  // unchanged since it was decoded
    c->epoch = epoch_;
    cache_.touch(*c);
    return c->node;
  }
  if (reads_) ++reads_->pages;
  Node n = decodeNode(src, header_.keySize, header_.maxKeys, fileSize_, path());
  if (raw.empty()) raw.assign(reinterpret_cast<const char*>(src), kPageSize);
  return cache_.insert(offset, std::move(n), std::move(raw), epoch_).node;
}

const unsigned char* PageStore::filePage(uint32_t offset) {
  if (file_.mapped()) return file_.mappedPage(offset);
  if (aheadEpoch_ != epoch_) {
    // Pages read ahead before another terminal's change was seen may be stale: read again.
    file_.dropReadAhead();
    aheadEpoch_ = epoch_;
  }
  return file_.bufferedPage(offset, fileSize_);
}

// Whether the bytes of a page are a leaf's: its first slot, within the page, has no child. A slot
// outside the page says no: the decoded page then tells the damage.
bool PageStore::rawLeaf(const unsigned char* p) const {
  const size_t firstSlot = 2 + 2 * (size_t{header_.maxKeys} + 1);
  const size_t o = getU16(p + 2);
  return o >= firstSlot && o + header_.keySize + 8 <= kPageSize && getU32(p + o) == 0;
}

const unsigned char* PageStore::rawPage(uint32_t offset, bool leafOnly) {
  if (cache_.holds(offset)) return nullptr;
  if (attempt_.source != Source::None) {
    if (!inMap(offset)) return nullptr;
    attempt_.tookFromMap = true;
    const unsigned char* p = file_.map() + offset;
    if (leafOnly && !rawLeaf(p)) return nullptr;
    countRaw(offset);
    return p;
  }
  if (offset < kPageSize || offset % kPageSize != 0 || offset + kPageSize > fileSize_) damaged(path());
  const unsigned char* p = filePage(offset);
  // Without the map an upper page is always kept decoded: the next look-up or walk, which passes
  // through it again, would read it from the file again. page() takes it from the bytes read ahead.
  if (p && (leafOnly || !file_.mapped()) && !rawLeaf(p)) return nullptr;
  if (p) countRaw(offset);
  return p;
}

// A page searched in its bytes again at once (the next key in the same leaf) was not read again.
void PageStore::countRaw(uint32_t offset) {
  if (reads_ && offset != lastRaw_) ++reads_->pages;
  lastRaw_ = offset;
}

Node& PageStore::modify(uint32_t offset) {
  const Node& n = page(offset);
  if (!undo_.has(offset)) undo_.keep(offset, n);
  markDirty(offset);
  return cache_.find(offset)->node;
}

void PageStore::markDirty(uint32_t offset) {
  if (cache_.markDirty(offset) && batch_.stage == BatchStage::Holding) batch_.newlyDirty.push_back(offset);
}

uint32_t PageStore::allocate() {
  uint32_t off = 0;
  if (header_.freePage != 0) {
    uint32_t candidate = header_.freePage;
    try {
      const Node& f = page(candidate);
      if (f.count() == 0) {
        uint32_t next = f.child.empty() ? 0 : f.child[0];
        header_.freePage = next;
        off = candidate;
      } else {
        header_.freePage = 0;  // not a free page: stop trusting the list
      }
    } catch (const rt::Error&) {
      header_.freePage = 0;
    }
    headerDirty_ = true;
  }
  if (off == 0) {
    if (fileSize_ + kPageSize > UINT32_MAX) throw rt::Error(rt::texts::kIndexWrite, path());
    uint64_t end = (fileSize_ + kPageSize - 1) / kPageSize * kPageSize;
    off = static_cast<uint32_t>(end);
    fileSize_ = end + kPageSize;
    if (!undo_.has(off)) undo_.keepAdded(off);
    cache_.insert(off, Node{}, std::string(), epoch_);
  } else if (!undo_.has(off)) {
    undo_.keep(off, cache_.find(off)->node);
  }
  Node& n = cache_.find(off)->node;
  n = Node{};
  n.child.push_back(0);
  markDirty(off);
  return off;
}

void PageStore::release(uint32_t offset) {
  Node& n = modify(offset);
  n = Node{};
  n.child.push_back(header_.freePage);
  header_.freePage = offset;
  headerDirty_ = true;
}

void PageStore::setRoot(uint32_t offset) {
  header_.root = offset;
  headerDirty_ = true;
}

int PageStore::reserve(uint64_t size, uint64_t pages, uint64_t journalPages) {
  if (int err = file_.reserve(size, pages * kPageSize)) return err;
  if (durability_ == Durability::Scratch || journalPages == 0) return 0;
  // A change never overwrites more pages than the file has.
  return journal_.reserve(std::min<uint64_t>(journalPages, size / kPageSize));
}

void PageStore::flush() {
  endBatch();
  if (shared_ || (!cache_.anyDirty() && !headerDirty_)) return;
  writePages(header_, fileSize_);
}

void PageStore::startWriteback() {
  flush();
  if (file_.unsynced() && durability_ != Durability::Scratch) file_.startWriteback();
}

void PageStore::sync() {
  flush();
  if (!file_.unsynced() || durability_ == Durability::Scratch) return;
  if (!file_.sync()) throw rt::Error(rt::texts::kIndexWrite, path());
}

}  // namespace rt::ntx
