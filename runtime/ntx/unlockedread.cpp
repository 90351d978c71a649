// The page store's reads without the index lock: an attempt begun when the header shows no change
// under way, its pages from the cache or the map of the file, accepted at its end only when the
// header's sequence lock (sequencelock.h) shows that no change was written meanwhile.
#include "runtime/ntx/pagestore.h"

#include <atomic>
#include <cstring>

#include "runtime/ntx/damage.h"
#include "runtime/ntx/unsyncedmark.h"
#include "runtime/value/error.h"

namespace rt::ntx {

// A read without the index lock goes by the sequence lock over the header (sequencelock.h).
// Cached pages of a tree unchanged since the last look need no such check: they are in memory.
bool PageStore::beginUnlockedRead() {
  if (batch_.stage == BatchStage::Holding ||  // the file is not yet what the batch's reads must see
      !shared_ || fileSize_ == 0 || cache_.anyDirty() || seen_.bytes.size() != 10)
    return false;
  // Without the map, only a tree held whole in the cache (a small table's index, read once under
  // the lock): from a larger one most reads would miss a page and pay the look at the header on
  // top of the lock. (Told first: the file system need not be asked then.)
  if (!file_.mapped() && cache_.size() + 1 < fileSize_ / kPageSize) return false;
  // A network share may serve the header from its client's cache: only under the lock is it
  // looked at again.
  if (!file_.coherentFilesystem()) return false;
  const unsigned char* headMap = file_.headMap();
  unsigned char head[kPendingAt + sizeof kPendingMark];
  const unsigned char* buf = head;
  if (headMap) {
    std::atomic_thread_fence(std::memory_order_acquire);
    buf = headMap;
  } else if (!file_.readFull(0, head, sizeof head)) {
    return false;
  }
  if (changeUnderWay(buf)) {
    // A change is being written; its writer is done in microseconds, unless it was killed (then
    // the mark stays until a reader under the lock or the next change deals with it).
    if (!file_.coherent() || seen_.killedWriterMark || !waitUnmarked(headMap)) return false;
  }
  unsigned char bytes[10];
  std::memcpy(bytes, buf + 2, sizeof bytes);
  // The clock after the header: equal bytes stand for no change only as far as the clock reaches,
  // and a stall before the header was read (a busy machine) would otherwise fall outside it.
  std::atomic_thread_fence(std::memory_order_acquire);
  const int64_t now = file_.files().coarseNanos();
  const bool fromMap = file_.coherent() && file_.map();
  attempt_.tookFromMap = false;
  if (seen_.takeAgain || !versionTrusted(seen_.at, now) || std::memcmp(bytes, seen_.bytes.data(), sizeof bytes) != 0) {
    // Another terminal changed the tree: take its header, checked like any page read unlocked.
    // Cached pages are then compared with the file's bytes the first time they are used.
    if (!fromMap) return false;
    unsigned char page[kPageSize];
    std::memcpy(page, headMap, kPageSize);
    if (std::memcmp(page + 2, bytes, sizeof bytes) != 0 || changeUnderWay(page)) return false;
    auto outside = [&](uint32_t off) {
      return off < kPageSize || off % kPageSize != 0 || off + kPageSize > file_.mapLen();
    };
    if (getU16(page) == kSignature && shape_.size() == kShapeEnd - kShapeAt &&
        std::memcmp(page + kShapeAt, shape_.data(), shape_.size()) == 0) {
      // The key's bytes as this store last decoded them (its header_ says the same): only the
      // version, the root, the free list and the unsynced mark are new.
      const uint32_t root = getU32(page + 4);
      if (outside(root)) return false;
      const uint32_t freePage = getU32(page + 8);
      header_.version = getU16(page + 2);
      header_.root = root;
      header_.freePage = freePage != 0 && outside(freePage) ? 0 : freePage;
      if (markedUnsynced(page)) header_.unsynced.assign(reinterpret_cast<const char*>(page + kUnsyncedAt), kUnsyncedSize);
      else header_.unsynced.clear();
    } else {
      if (!sameShape(page)) return false;  // another file's key: the look under the lock tells
      Header h;
      try {
        h = decodeHeader(page, path());
      } catch (const rt::Error&) {
        return false;
      }
      if (outside(h.root)) return false;
      if (h.freePage != 0 && outside(h.freePage)) h.freePage = 0;
      header_ = std::move(h);
    }
    // The count of entries changes with the marks' removal, in the same write: it is taken under
    // the lock only (readHeader()).
    header_.counted = false;
    header_.entries = 0;
    ++epoch_;
    ++generation_;
    seen_.bytes.assign(reinterpret_cast<char*>(bytes), sizeof bytes);
    seen_.sizeOlder = true;  // the file's size is looked at again under the lock
    seen_.takeAgain = false;
    attempt_.tookFromMap = true;
  }
  trimCache();
  attempt_.source = fromMap ? Source::CacheAndMap : Source::Cache;
  attempt_.outcome = Outcome::Open;
  attempt_.since = now;
  return true;
}

bool PageStore::finishUnlockedRead() {
  if (attempt_.outcome == Outcome::Missed) return false;
  if (!attempt_.tookFromMap) {
    if (reads_) ++reads_->unlockedFromCache;
    seen_.at = attempt_.since;
    attempt_.outcome = Outcome::Accepted;
    return true;
  }
  // The marks before the version: a writer takes them off only after its new version is seen
  // (writePages()), so a header seen unmarked here and then still at the version this read began
  // with had no change under way at any time during the read.
  const unsigned char* headMap = file_.headMap();
  std::atomic_thread_fence(std::memory_order_acquire);
  if (changeUnderWay(headMap)) return false;
  std::atomic_thread_fence(std::memory_order_acquire);
  if (std::memcmp(headMap + 2, seen_.bytes.data(), 10) != 0) return false;
  if (!versionTrusted(attempt_.since, file_.files().coarseNanos())) return false;
  if (reads_) ++reads_->unlockedFromMap;
  seen_.at = attempt_.since;
  attempt_.outcome = Outcome::Accepted;
  return true;
}

void PageStore::endUnlockedRead() {
  if (attempt_.source != Source::None && attempt_.tookFromMap && attempt_.outcome != Outcome::Accepted) {
    // What this attempt took from the map may be half-written: the header is taken again, and
    // every cached page is compared with the file before it is used again.
    seen_.takeAgain = true;
    ++epoch_;
    ++generation_;
  }
  attempt_ = Attempt{};
}

// Inside an unlocked read, a page that may come from the map: within the file's size as last seen
// under the lock (the file is never cut below it; beyond, it may be).
bool PageStore::inMap(uint32_t offset) const {
  return attempt_.source == Source::CacheAndMap && offset >= kPageSize && offset % kPageSize == 0 &&
         uint64_t{offset} + kPageSize <= file_.mapLen();
}

bool PageStore::missing(uint32_t offset) {
  if (attempt_.source == Source::None) return false;
  const PageCache::Cached* c = cache_.find(offset);
  const bool found = (c && usable(*c, offset)) || inMap(offset);
  if (!found) attempt_.outcome = Outcome::Missed;
  return !found;
}

// An unlocked read's page the cache lacks or holds from before another terminal's change. The
// bytes are copied once and decoded from the copy, so that what is cached is what was checked; a
// page that does not decode may be half-written and sends the read to the lock.
const Node& PageStore::pageFromMap(uint32_t offset, PageCache::Cached* c) {
  if (!inMap(offset)) {
    attempt_.outcome = Outcome::Missed;
    throw NeedLock{};
  }
  attempt_.tookFromMap = true;
  const unsigned char* src = file_.map() + offset;
  if (c && c->raw.size() == kPageSize && std::memcmp(c->raw.data(), src, kPageSize) == 0) {
    c->epoch = epoch_;
    cache_.touch(*c);
    return c->node;
  }
  std::string raw(reinterpret_cast<const char*>(src), kPageSize);
  Node n;
  try {
    n = decodeNode(reinterpret_cast<const unsigned char*>(raw.data()), header_.keySize, header_.maxKeys,
                   std::min<uint64_t>(fileSize_, file_.mapLen()), path());
  } catch (const rt::Error&) {
    attempt_.outcome = Outcome::Missed;
    throw NeedLock{};
  }
  if (reads_) ++reads_->pages;
  return cache_.insert(offset, std::move(n), std::move(raw), epoch_).node;
}

}  // namespace rt::ntx
