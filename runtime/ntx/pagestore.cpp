#include "runtime/ntx/pagestore.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "runtime/fs/datasync.h"
#include "runtime/fs/diskspace.h"
#include "runtime/fs/filechanges.h"
#include "runtime/fs/filelock.h"
#include "runtime/fs/localfile.h"
#include "runtime/ntx/damage.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"

namespace rt::ntx {

namespace {

constexpr size_t kDefaultCacheKb = 16384;
constexpr size_t kMinCachePages = 16;  // a tree's path and a split's pages always fit

size_t limitFromEnvironment() {
  size_t kb = kDefaultCacheKb;
  if (const char* v = std::getenv("QB_NTX_CACHE_KB")) {
    char* end = nullptr;
    unsigned long long n = std::strtoull(v, &end, 10);
    if (end != v && *end == '\0') kb = static_cast<size_t>(n);
  }
  return std::max(kb * 1024 / kPageSize, kMinCachePages);
}

std::atomic<size_t>& limitSetting() {
  static std::atomic<size_t> pages{limitFromEnvironment()};
  return pages;
}

int64_t steadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The coarse monotonic clock: a few nanoseconds to read, a few milliseconds fine.
int64_t coarseNanos() {
  if (versionClockHook()) return versionClockHook()();
  struct timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

// The version is a 16-bit counter: in this time (on the coarse clock, so up to a few milliseconds
// more) no writer can make 65,536 changes and bring it back to a value seen at its start. Header
// bytes seen equal after longer say nothing, and an unlocked read that used the map for longer is
// not accepted.
constexpr int64_t kVersionTrustNanos = 5'000'000;

bool marked(const unsigned char* header, size_t at, const char (&mark)[4]) {
  return std::memcmp(header + at, mark, sizeof mark) == 0;
}

bool readFull(int fd, uint64_t offset, unsigned char* buf, size_t len) {
  size_t done = 0;
  while (done < len) {
    ssize_t n = ::pread(fd, buf + done, len - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::function<int64_t()>& versionClockHook() {
  static std::function<int64_t()> hook;
  return hook;
}

size_t pageCacheLimit() { return limitSetting().load(); }
void setPageCacheLimit(size_t pages) { limitSetting().store(std::max(pages, kMinCachePages)); }

PageStore::PageStore(const std::string& path, bool shared, PageAccess access)
    : path_(path),
      shared_(shared),
      mapped_(access == PageAccess::Mapped && !rt::fs::plainReads()),  // under PlainReads: read ahead
      journal_(path),
      limit_(pageCacheLimit()) {
  fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) throw rt::Error(rt::texts::kIndexOpen, path_);
  if (!rt::fs::tryLock(fd_, rt::fs::kOpenLock, 1, shared ? rt::fs::LockKind::Read : rt::fs::LockKind::Write)) {
    ::close(fd_);
    throw rt::Error(rt::texts::kIndexOpen, path_, true);
  }
  mapHeader();
  try {
    beginRead();
    page(header_.root);
    endRead();
  } catch (...) {
    if (locked_) unlockIndex();
    if (headMap_) ::munmap(const_cast<unsigned char*>(headMap_), kPageSize);
    ::close(fd_);
    throw;
  }
}

// Shared opens: the header page mapped for reading, so that telling whether another terminal
// changed the tree is a compare in memory, not a read. Every change rewrites the header with a
// plain write, as the other pages: on a local disk the kernel keeps the map coherent with it and
// with other terminals' writes. A header written through a writable map would cost more: every
// sync of the file takes the page back from the map, and the next change faults it in again.
// Without a map (a file shorter than two pages, a system that refuses) the header is read as the
// other pages.
void PageStore::mapHeader() {
  if (!shared_ || !mapped_) return;
  struct stat st;
  if (::fstat(fd_, &st) != 0 || static_cast<uint64_t>(st.st_size) < 2 * kPageSize) return;
  void* m = ::mmap(nullptr, kPageSize, PROT_READ, MAP_SHARED, fd_, 0);
  if (m == MAP_FAILED) return;
  headMap_ = static_cast<const unsigned char*>(m);
  headMapCoherent_ = rt::fs::onLocalFilesystem(fd_) && !rt::fs::plainWrites();
}

PageStore::~PageStore() {
  try {
    flush();
  } catch (...) {
  }
  if (locked_) unlockIndex();
  if (headMap_) ::munmap(const_cast<unsigned char*>(headMap_), kPageSize);
  unmapFile();
  ::close(fd_);
}

const unsigned char* PageStore::mappedPage(uint32_t offset) {
  if (!mapped_) return nullptr;
  uint64_t end = static_cast<uint64_t>(offset) + kPageSize;
  if (end > fileMapLen_) {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return nullptr;
    size_t size = static_cast<size_t>(st.st_size);
    if (end > size) return nullptr;
    if (size > fileMapCap_) {
      unmapFile();
      size_t cap = size + size / 4 + (1u << 20);
      void* m = ::mmap(nullptr, cap, PROT_READ, MAP_SHARED, fd_, 0);
      if (m == MAP_FAILED) return nullptr;
      fileMap_ = static_cast<const unsigned char*>(m);
      fileMapCap_ = cap;
    }
    fileMapLen_ = size;
  }
  return fileMap_ + offset;
}

const unsigned char* PageStore::bufferedPage(uint32_t offset) {
  constexpr size_t kFirst = 4 * kPageSize, kMost = 128 * kPageSize;
  if (!ahead_.empty() && offset >= aheadAt_ && uint64_t{offset} + kPageSize <= aheadAt_ + ahead_.size())
    return reinterpret_cast<const unsigned char*>(ahead_.data()) + (offset - aheadAt_);
  // Pages asked for in file order (a range of a tree built whole): each read takes more.
  const bool following = !ahead_.empty() && offset == aheadAt_ + ahead_.size();
  aheadSize_ = following ? std::min(aheadSize_ * 2, kMost) : kFirst;
  if (uint64_t{offset} + kPageSize > fileSize_) return nullptr;
  const size_t len = static_cast<size_t>(std::min<uint64_t>(aheadSize_, fileSize_ - offset));
  ahead_.resize(len);
  size_t done = 0;
  while (done < len) {
    const ssize_t n = ::pread(fd_, ahead_.data() + done, len - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ahead_.resize(done / kPageSize * kPageSize);
  aheadAt_ = offset;
  if (ahead_.empty()) return nullptr;
  return reinterpret_cast<const unsigned char*>(ahead_.data());
}

void PageStore::unmapFile() {
  if (fileMap_) ::munmap(const_cast<unsigned char*>(fileMap_), fileMapCap_);
  fileMap_ = nullptr;
  fileMapLen_ = 0;
  fileMapCap_ = 0;
}

bool PageStore::loadHeaderPage(unsigned char* buf) const {
  if (!headMap_) return readFull(fd_, 0, buf, kPageSize);
  std::atomic_thread_fence(std::memory_order_acquire);
  std::memcpy(buf, headMap_, kPageSize);
  return true;
}

void PageStore::lockIndex(bool write) {
  ahead_.clear();
  if (!shared_) return;
  auto kind = write ? rt::fs::LockKind::Write : rt::fs::LockKind::Read;
  // Another terminal holds the index lock for a few microseconds at a time: ask again at once for
  // a while (then giving the processor away between asks) before the slower wait with its pauses.
  bool got = rt::fs::tryLock(fd_, rt::fs::kIndexLock, 1, kind);
  if (!got) {
    auto start = std::chrono::steady_clock::now();
    for (;;) {
      if ((got = rt::fs::tryLock(fd_, rt::fs::kIndexLock, 1, kind))) break;
      auto spent = std::chrono::steady_clock::now() - start;
      if (spent >= std::chrono::milliseconds(2)) break;
      if (spent >= std::chrono::microseconds(200)) ::sched_yield();
    }
  }
  if (!got && !rt::fs::waitLock(fd_, rt::fs::kIndexLock, 1, kind)) throw rt::Error(rt::texts::kIndexLock, path_, true);
  locked_ = true;
  lockedWrite_ = write;
}

void PageStore::unlockIndex() {
  ahead_.clear();
  if (!locked_) return;
  rt::fs::unlock(fd_, rt::fs::kIndexLock, 1);
  locked_ = false;
}

void PageStore::readHeader() {
  unsigned char buf[kPageSize];
  if (!loadHeaderPage(buf)) damaged(path_);
  if (std::memcmp(buf + kPendingAt, kPendingMark, sizeof kPendingMark) == 0) {
    rollBack();
    if (!loadHeaderPage(buf)) damaged(path_);
  }
  staleBusy_ = marked(buf, kBusyAt, kBusyMark);  // under the lock: its writer is gone
  std::string seen(reinterpret_cast<char*>(buf) + 2, 10);
  const int64_t now = coarseNanos();
  const bool recent = now - lastLook_ < kVersionTrustNanos;  // else equal bytes may be a version come round
  lastLook_ = now;
  if (seen == headerBytes_ && fileSize_ != 0 && recent && !sizeStale_) return;  // nobody changed the tree since our last look
  if (seen == headerBytes_ && fileSize_ != 0 && recent) {  // taken by an unlocked read: only the size is older
    struct stat st;
    if (::fstat(fd_, &st) != 0) damaged(path_);
    fileSize_ = static_cast<uint64_t>(st.st_size);
    sizeStale_ = false;
    return;
  }
  Header h = decodeHeader(buf, path_);
  struct stat st;
  if (::fstat(fd_, &st) != 0) damaged(path_);
  uint64_t size = static_cast<uint64_t>(st.st_size);
  auto badOffset = [&](uint32_t off) { return off < kPageSize || off % kPageSize != 0 || off + kPageSize > size; };
  if (badOffset(h.root)) damaged(path_);
  if (h.freePage != 0 && badOffset(h.freePage)) h.freePage = 0;  // a broken free list only wastes space
  // Another terminal changed the tree. Nothing in the file says which pages: every cached page is
  // checked against the file's bytes the next time it is used (page()), and kept when unchanged.
  if (!dirty_.empty()) dropCache();  // cannot happen in shared use; an exclusive store reads once
  ++epoch_;
  ++generation_;
  header_ = std::move(h);
  headerBytes_ = seen;
  fileSize_ = size;
  sizeStale_ = recheck_ = false;
}

void PageStore::dropCache() {
  cache_.clear();
  lru_.clear();
  dirty_.clear();
  ++generation_;
}

PageStore::Cached& PageStore::insertCached(uint32_t offset, Node node, std::string raw) {
  auto [it, fresh] = cache_.try_emplace(offset);
  Cached& c = it->second;
  c.node = std::move(node);
  c.raw = std::move(raw);
  c.epoch = epoch_;
  if (fresh) {
    lru_.push_front(offset);
    c.use = lru_.begin();
  } else {
    touch(c);
  }
  return c;
}

void PageStore::touch(Cached& c) {
  if (c.use != lru_.begin()) lru_.splice(lru_.begin(), lru_, c.use);
}

// A writer stopped (killed, crashed) in the middle of a change of several pages: the pages as they
// were before it are in the journal. Done under the exclusive index lock; the caller's lock is
// given back as it was. The journal must be the marked change's own (the marked header is the
// journal's header with the marks): another's before-images would put back pages of another
// tree, and the index is then damaged. The header put back takes a new version: a reader without
// the lock that began before the change and looks at the header after the roll-back must not
// take the version it began with for no change, having perhaps read pages of the change.
void PageStore::rollBack() {
  bool hadLock = locked_, hadWrite = lockedWrite_;
  if (shared_ && !(hadLock && hadWrite)) {
    unlockIndex();
    lockIndex(true);
  }
  auto restoreLock = [&] {
    if (shared_ && !(hadLock && hadWrite)) {
      unlockIndex();
      if (hadLock) lockIndex(false);
    }
  };
  try {
    unsigned char buf[kPageSize];
    if (!readFull(fd_, 0, buf, kPageSize)) damaged(path_);
    if (std::memcmp(buf + kPendingAt, kPendingMark, sizeof kPendingMark) == 0) {  // nobody did it meanwhile
      std::optional<Journal::Before> before = journal_.load();
      if (!before || before->header.size() != kPageSize || before->fileSize < 2 * kPageSize) damaged(path_);
      std::string& header = before->header;
      const auto* marked = reinterpret_cast<const char*>(buf);
      if (header.compare(0, kBusyAt, marked, kBusyAt) != 0 ||
          header.compare(kPendingAt + sizeof kPendingMark, std::string::npos, marked + kPendingAt + sizeof kPendingMark,
                         kPageSize - kPendingAt - sizeof kPendingMark) != 0)
        damaged(path_);
      for (const auto& [off, bytes] : before->pages) writeAt(off, bytes);
      fileMapLen_ = 0;  // the map's reach is looked at again
      if (::ftruncate(fd_, static_cast<off_t>(before->fileSize)) != 0) damaged(path_);
      rt::fs::noteSize(fd_, before->fileSize);
      auto* version = reinterpret_cast<unsigned char*>(header.data()) + 2;
      putU16(version, static_cast<uint16_t>(getU16(version) + 1));
      if (shared_) {  // as a change ends (writePages()): the new version still marked busy, then the mark off
        std::string stillBusy = header;
        std::memcpy(stillBusy.data() + kBusyAt, kBusyMark, sizeof kBusyMark);
        writeAt(0, stillBusy);
      }
      writeAt(0, header);
      unsynced_ = true;
    }
    dropCache();
    headerBytes_.clear();
    fileSize_ = 0;
  } catch (...) {
    restoreLock();
    throw;
  }
  restoreLock();
}

void PageStore::refresh() {
  if (shared_ || fileSize_ == 0) readHeader();
  trimCache();
}

// Called between operations only, so that no page handed out by page() goes while in use.
void PageStore::trimCache() {
  if (cache_.size() <= limit_) return;
  if (!shared_ && dirty_.size() > limit_ / 2) writePages(header_, fileSize_);  // a long exclusive session
  // From the least recently used end; changed pages not yet written stay.
  auto it = lru_.end();
  while (cache_.size() > limit_ && it != lru_.begin()) {
    --it;
    if (dirty_.count(*it)) continue;
    cache_.erase(*it);
    it = lru_.erase(it);
  }
}

void PageStore::beginRead() {
  if (holding_) {  // the batch's own lock (a read lock taken on it would weaken it) and cache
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
  if (!holding_) unlockIndex();
}


// A sequence lock over the header. Every shared change writes the header marked busy (or pending)
// before its first page and the header with the new version, unmarked, after its last one; a
// change rolled back ends with a new version too (rollBack()). A read that saw the header unmarked
// at its start and sees the same bytes, still unmarked, at its end has seen no page write: one it
// saw would have had its busy header, or a new version, seen at the end.
// Cached pages of a tree unchanged since the last look need no such check: they are in memory.
bool PageStore::beginUnlockedRead() {
  if (holding_ ||  // the file is not yet what the batch's reads must see
      !shared_ || !mapped_ || fileSize_ == 0 || !dirty_.empty() || headerBytes_.size() != 10) return false;
  const int64_t now = coarseNanos();
  unsigned char head[kPendingAt + sizeof kPendingMark];
  const unsigned char* buf = head;
  if (headMap_) {
    std::atomic_thread_fence(std::memory_order_acquire);
    buf = headMap_;
  } else if (!readFull(fd_, 0, head, sizeof head)) {
    return false;
  }
  if (marked(buf, kPendingAt, kPendingMark) || marked(buf, kBusyAt, kBusyMark)) {
    // A change is being written; its writer is done in microseconds, unless it was killed (then
    // the mark stays until a reader under the lock or the next change deals with it).
    if (!headMapCoherent_ || staleBusy_ || !waitUnmarked()) return false;
  }
  unsigned char seen[10];
  std::memcpy(seen, buf + 2, sizeof seen);
  fromMap_ = headMap_ && headMapCoherent_ && fileMap_;
  tookFromMap_ = false;
  if (recheck_ || now - lastLook_ >= kVersionTrustNanos || std::memcmp(seen, headerBytes_.data(), sizeof seen) != 0) {
    // Another terminal changed the tree: take its header, checked like any page read unlocked.
    // Cached pages are then compared with the file's bytes the first time they are used.
    if (!fromMap_) return false;
    unsigned char page[kPageSize];
    std::memcpy(page, headMap_, kPageSize);
    if (std::memcmp(page + 2, seen, sizeof seen) != 0 || marked(page, kPendingAt, kPendingMark) ||
        marked(page, kBusyAt, kBusyMark))
      return false;
    Header h;
    try {
      h = decodeHeader(page, path_);
    } catch (const rt::Error&) {
      return false;
    }
    auto outside = [&](uint32_t off) { return off < kPageSize || off % kPageSize != 0 || off + kPageSize > fileMapLen_; };
    if (outside(h.root)) return false;
    if (h.freePage != 0 && outside(h.freePage)) h.freePage = 0;
    ++epoch_;
    ++generation_;
    header_ = std::move(h);
    headerBytes_.assign(reinterpret_cast<char*>(seen), sizeof seen);
    sizeStale_ = true;  // the file's size is looked at again under the lock
    recheck_ = false;
    tookFromMap_ = true;
  }
  trimCache();
  unlocked_ = true;
  accepted_ = false;
  missed_ = false;
  unlockedSince_ = now;
  return true;
}

// Waits a little, without system calls, for the header of the change being written to lose its
// marks; false when it does not.
bool PageStore::waitUnmarked() const {
  constexpr int64_t kSpinNanos = 5'000, kWaitNanos = 50'000;
  const int64_t start = steadyNanos();
  for (;;) {
    for (int i = 0; i < 64; ++i) {
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    std::atomic_thread_fence(std::memory_order_acquire);
    if (!marked(headMap_, kPendingAt, kPendingMark) && !marked(headMap_, kBusyAt, kBusyMark)) return true;
    int64_t spent = steadyNanos() - start;
    if (spent >= kWaitNanos) return false;
    if (spent >= kSpinNanos) ::sched_yield();
  }
}

bool PageStore::finishUnlockedRead() {
  if (missed_) return false;
  if (!tookFromMap_) {
    lastLook_ = unlockedSince_;
    return accepted_ = true;
  }
  // The marks before the version: a writer takes them off only after its new version is seen
  // (writePages()), so a header seen unmarked here and then still at the version this read began
  // with had no change under way at any time during the read.
  std::atomic_thread_fence(std::memory_order_acquire);
  if (marked(headMap_, kPendingAt, kPendingMark) || marked(headMap_, kBusyAt, kBusyMark)) return false;
  std::atomic_thread_fence(std::memory_order_acquire);
  if (std::memcmp(headMap_ + 2, headerBytes_.data(), 10) != 0) return false;
  if (coarseNanos() - unlockedSince_ >= kVersionTrustNanos) return false;
  ++mappedUnlockedReads_;
  lastLook_ = unlockedSince_;
  return accepted_ = true;
}

void PageStore::endUnlockedRead() {
  if (unlocked_ && tookFromMap_ && !accepted_) {
    // What this attempt took from the map may be half-written: the header is taken again, and
    // every cached page is compared with the file before it is used again.
    recheck_ = true;
    ++epoch_;
    ++generation_;
  }
  unlocked_ = fromMap_ = tookFromMap_ = accepted_ = missed_ = false;
}

void PageStore::beginWrite() {
  if (holding_) {
    trimCache();
  } else {
    lockFresh(true);
    if (batch_) {
      holding_ = true;
      batchHeader_ = header_;
      batchFileSize_ = fileSize_;
    }
  }
  newlyDirty_.clear();
  undo_.clear();
  undoSet_.clear();
  undoHeader_ = header_;
  undoFileSize_ = fileSize_;
  undoHeaderDirty_ = headerDirty_;
}

void PageStore::commitWrite() {
  ++generation_;
  header_.version = static_cast<uint16_t>(header_.version + 1);
  headerDirty_ = true;
  undo_.clear();
  undoSet_.clear();
  newlyDirty_.clear();
  if (holding_) return;  // written when the batch ends
  if (shared_) writeChange(undoHeader_, undoFileSize_);
  unlockIndex();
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
    headerBytes_.clear();
    fileSize_ = 0;
    unlockIndex();
    throw;
  }
}

void PageStore::beginBatch() {
  if (shared_) batch_ = true;
}

void PageStore::endBatch() {
  if (!batch_) return;
  batch_ = false;
  if (!holding_) return;
  holding_ = false;
  if (!dirty_.empty() || headerDirty_) writeChange(batchHeader_, batchFileSize_);
  unlockIndex();
}

// A write of a shared change failed (a full disk, an I/O error) with the index lock still held:
// a change of several pages is rolled back from its journal at once, and the busy mark of a
// change of one page (whose tree is whole either way) is taken off. When that fails too, the marks
// stay and the next reader under the lock does the same.
void PageStore::putBackAfterFailedWrite() {
  try {
    unsigned char buf[kPageSize];
    if (!readFull(fd_, 0, buf, kPageSize)) return;
    if (marked(buf, kPendingAt, kPendingMark)) {
      rollBack();
      if (!readFull(fd_, 0, buf, kPageSize)) return;
    }
    if (marked(buf, kBusyAt, kBusyMark)) {
      std::memset(buf + kBusyAt, 0, sizeof kBusyMark);
      writeAt(0, std::string(reinterpret_cast<char*>(buf), kPageSize));
    }
  } catch (...) {
  }
}

void PageStore::abortWrite() {
  ++generation_;
  for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
    auto& [off, before] = *it;
    auto c = cache_.find(off);
    if (before) {
      if (c != cache_.end()) c->second.node = std::move(*before);
    } else if (c != cache_.end()) {
      lru_.erase(c->second.use);
      cache_.erase(c);
      dirty_.erase(off);
    }
  }
  undo_.clear();
  undoSet_.clear();
  header_ = undoHeader_;
  fileSize_ = undoFileSize_;
  headerDirty_ = undoHeaderDirty_;
  if (holding_) {
    // The batch's earlier operations stay; the pages only this one changed are the file's again.
    for (uint32_t off : newlyDirty_) dirty_.erase(off);
    newlyDirty_.clear();
    return;
  }
  if (shared_) {
    // The undone pages were never written: their cached bytes are still the file's.
    dirty_.clear();
  }
  unlockIndex();
}

// Inside an unlocked read, a page that may come from the map: within the file's size as last seen
// under the lock (the file is never cut below it; beyond, it may be).
bool PageStore::inMap(uint32_t offset) const {
  return fromMap_ && offset >= kPageSize && offset % kPageSize == 0 && uint64_t{offset} + kPageSize <= fileMapLen_;
}

bool PageStore::missing(uint32_t offset) {
  if (!unlocked_) return false;
  auto it = cache_.find(offset);
  bool usable = (it != cache_.end() && (it->second.epoch == epoch_ || dirty_.count(offset))) || inMap(offset);
  if (!usable) missed_ = true;
  return !usable;
}

const Node& PageStore::page(uint32_t offset) {
  auto it = cache_.find(offset);
  if (it != cache_.end() && (it->second.epoch == epoch_ || dirty_.count(offset))) {
    touch(it->second);
    return it->second.node;
  }
  if (unlocked_) return pageFromMap(offset, it);
  if (offset < kPageSize || offset % kPageSize != 0 || offset + kPageSize > fileSize_) damaged(path_);
  const unsigned char* src = mappedPage(offset);
  std::string raw;
  if (!src) {
    raw.assign(kPageSize, '\0');
    src = reinterpret_cast<unsigned char*>(raw.data());
    if (!readFull(fd_, offset, const_cast<unsigned char*>(src), kPageSize)) damaged(path_);
  }
  if (it != cache_.end() && it->second.raw.size() == kPageSize &&
      std::memcmp(it->second.raw.data(), src, kPageSize) == 0) {  // unchanged since it was decoded
    it->second.epoch = epoch_;
    touch(it->second);
    return it->second.node;
  }
  ++pageReads_;
  Node n = decodeNode(src, header_.keySize, header_.maxKeys, fileSize_, path_);
  if (raw.empty()) raw.assign(reinterpret_cast<const char*>(src), kPageSize);
  return insertCached(offset, std::move(n), std::move(raw)).node;
}

// An unlocked read's page the cache lacks or holds from before another terminal's change. The
// bytes are copied once and decoded from the copy, so that what is cached is what was checked; a
// page that does not decode may be half-written and sends the read to the lock.
const Node& PageStore::pageFromMap(uint32_t offset, std::unordered_map<uint32_t, Cached>::iterator it) {
  if (!inMap(offset)) {
    missed_ = true;
    throw NeedLock{};
  }
  tookFromMap_ = true;
  const unsigned char* src = fileMap_ + offset;
  if (it != cache_.end() && it->second.raw.size() == kPageSize &&
      std::memcmp(it->second.raw.data(), src, kPageSize) == 0) {
    it->second.epoch = epoch_;
    touch(it->second);
    return it->second.node;
  }
  std::string raw(reinterpret_cast<const char*>(src), kPageSize);
  Node n;
  try {
    n = decodeNode(reinterpret_cast<const unsigned char*>(raw.data()), header_.keySize, header_.maxKeys,
                   std::min<uint64_t>(fileSize_, fileMapLen_), path_);
  } catch (const rt::Error&) {
    missed_ = true;
    throw NeedLock{};
  }
  ++pageReads_;
  return insertCached(offset, std::move(n), std::move(raw)).node;
}

const unsigned char* PageStore::rawPage(uint32_t offset) {
  if (cache_.count(offset)) return nullptr;
  if (unlocked_) {
    if (!inMap(offset)) return nullptr;
    tookFromMap_ = true;
    ++pageReads_;
    return fileMap_ + offset;
  }
  if (offset < kPageSize || offset % kPageSize != 0 || offset + kPageSize > fileSize_) damaged(path_);
  const unsigned char* p = mapped_ ? mappedPage(offset) : bufferedPage(offset);
  if (p) ++pageReads_;
  return p;
}

bool PageStore::inUndo(uint32_t offset) const {
  constexpr size_t kFew = 16;
  if (undo_.size() <= kFew) {
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it)
      if (it->first == offset) return true;
    return false;
  }
  // A change of many pages (many keys inserted at once): the pages it saved, looked up by offset.
  for (size_t i = undoSet_.size(); i < undo_.size(); ++i) undoSet_.insert(undo_[i].first);
  return undoSet_.count(offset) > 0;
}

Node& PageStore::modify(uint32_t offset) {
  const Node& n = page(offset);
  if (!inUndo(offset)) undo_.emplace_back(offset, n);
  markDirty(offset);
  return cache_.find(offset)->second.node;
}

void PageStore::markDirty(uint32_t offset) {
  if (dirty_.insert(offset).second && holding_) newlyDirty_.push_back(offset);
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
    if (fileSize_ + kPageSize > UINT32_MAX) throw rt::Error(rt::texts::kIndexWrite, path_);
    uint64_t end = (fileSize_ + kPageSize - 1) / kPageSize * kPageSize;
    off = static_cast<uint32_t>(end);
    fileSize_ = end + kPageSize;
    if (!inUndo(off)) undo_.emplace_back(off, std::nullopt);
    insertCached(off, Node{}, std::string());
  } else if (!inUndo(off)) {
    undo_.emplace_back(off, cache_.find(off)->second.node);
  }
  Node& n = cache_.find(off)->second.node;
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

std::function<void()>& pageWriteHook() {
  static std::function<void()> hook;
  return hook;
}

void PageStore::writeAt(uint64_t offset, const std::string& bytes) {
  // The header of an index on a local disk is rewritten in place: it takes no room on the disk,
  // and a write of it that fails anyway goes through a map of the page (headerThroughMap()).
  const bool header = offset == 0 && bytes.size() == kPageSize && headMap_ && headMapCoherent_;
  iovec one{const_cast<char*>(bytes.data()), bytes.size()};
  if (writeParts(&one, 1, offset, !header)) return;
  if (header && headerThroughMap(bytes)) return;
  throw rt::Error(rt::texts::kIndexWrite, path_);
}

// Pages of the file one after the other from `offset`, each kPageSize bytes, as one write, without
// gathering them into one buffer.
void PageStore::writeRun(uint64_t offset, const std::vector<const std::string*>& pages) {
  std::vector<iovec> parts(pages.size());
  for (size_t i = 0; i < pages.size(); ++i) parts[i] = iovec{const_cast<char*>(pages[i]->data()), kPageSize};
  if (!writeParts(parts.data(), parts.size(), offset, true)) throw rt::Error(rt::texts::kIndexWrite, path_);
}

// The bytes of `parts` written one after the other from `offset` as one write of the store (one
// call of its hooks; an injected fault, when `faultable`, throws "cannot write index"), in as many
// calls as it takes, each noted as the one write it is. False when a call fails.
bool PageStore::writeParts(iovec* parts, size_t count, uint64_t offset, bool faultable) {
  ahead_.clear();
  if (pageWriteHook()) pageWriteHook()();
  if (faultable && rt::fs::injectedWriteFault()) throw rt::Error("cannot write index", path_);
  size_t next = 0;
  uint64_t at = offset;
  while (next < count) {
    const int n = static_cast<int>(std::min<size_t>(count - next, IOV_MAX));
    const ssize_t done = ::pwritev(fd_, parts + next, n, static_cast<off_t>(at));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    if (rt::fs::fileChangeHook()) {
      std::string bytes;
      bytes.reserve(static_cast<size_t>(done));
      for (size_t i = next, left = static_cast<size_t>(done); left > 0; ++i) {
        const size_t used = std::min(left, parts[i].iov_len);
        bytes.append(static_cast<const char*>(parts[i].iov_base), used);
        left -= used;
      }
      rt::fs::noteWrite(fd_, at, bytes.data(), bytes.size());
    }
    at += static_cast<uint64_t>(done);
    for (size_t left = static_cast<size_t>(done); left > 0;) {  // past what went out
      const size_t used = std::min(left, parts[next].iov_len);
      parts[next].iov_base = static_cast<char*>(parts[next].iov_base) + used;
      parts[next].iov_len -= used;
      left -= used;
      if (parts[next].iov_len == 0) ++next;
    }
  }
  return true;
}

// A header whose write failed on a local disk: stored through a map of the page, so that a change
// is never left marked (or a failed change put back only halfway) for want of a header write. A
// failure to reach the disk later is told by the next sync.
bool PageStore::headerThroughMap(const std::string& bytes) {
  void* m = ::mmap(nullptr, kPageSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (m == MAP_FAILED) return false;
  std::memcpy(m, bytes.data(), kPageSize);
  ::munmap(m, kPageSize);
  return true;
}

void PageStore::writePages(const Header& oldHeader, uint64_t oldFileSize) {
  std::vector<uint32_t> offs(dirty_.begin(), dirty_.end());
  std::sort(offs.begin(), offs.end());
  unsynced_ = true;
  // Another terminal reads the file as soon as the lock goes (shared), and this process may be
  // killed at any write. A change of one page needs nothing more: the header (new version) first,
  // then the page, and the tree is whole after either (shared, the header is marked busy before
  // its version changes: see below). A change of several pages first saves the pages it
  // overwrites in the journal and marks the header; the mark goes with the final header.
  // An exclusive store writes the changes of many operations at once: the same, against the file
  // as it was written last (its header and size read back here). So does a batch (shared),
  // against the header and size the file had when the batch took the lock.
  std::string marked;  // the header as written marked busy before the pages (shared)
  if (headerDirty_) {
    Header old = oldHeader;
    uint64_t oldSize = oldFileSize;
    std::string diskHeader;
    if (!shared_) {
      diskHeader.assign(kPageSize, '\0');
      auto* hb = reinterpret_cast<unsigned char*>(diskHeader.data());
      struct stat st;
      if (!readFull(fd_, 0, hb, kPageSize) || ::fstat(fd_, &st) != 0) throw rt::Error(rt::texts::kIndexWrite, path_);
      old = decodeHeader(hb, path_);
      oldSize = static_cast<uint64_t>(st.st_size);
    }
    // A scratch file is written as a change of one page is, whatever it changes.
    bool onePage = scratch_ || (offs.size() <= 1 && old.root == header_.root && old.freePage == header_.freePage);
    std::string h = onePage ? encodeHeader(header_) : shared_ ? encodeHeader(old) : diskHeader;
    if (!onePage) {
      std::vector<std::pair<uint32_t, const std::string*>> before;
      for (uint32_t off : offs) {
        if (off + kPageSize > oldSize) continue;  // a page added by this change
        Cached& c = cache_.find(off)->second;
        if (c.raw.size() != kPageSize) {
          c.raw.assign(kPageSize, '\0');
          if (!readFull(fd_, off, reinterpret_cast<unsigned char*>(c.raw.data()), kPageSize))
            throw rt::Error(rt::texts::kIndexWrite, path_);
        }
        before.emplace_back(off, &c.raw);
      }
      // Without the overwritten pages on disk no page is written: a stop or a failed write
      // halfway would leave a tree nobody can put back. The file stays as it was.
      if (!journal_.record(h, oldSize, before)) throw rt::Error("cannot write index", path_);
      std::memcpy(h.data() + kPendingAt, kPendingMark, sizeof kPendingMark);
      if (shared_) std::memcpy(h.data() + kBusyAt, kBusyMark, sizeof kBusyMark);
      writeAt(0, h);
      if (shared_) marked = h;
    } else if (shared_) {
      // Readers without the lock are told pages are being written: the mark first, on the header
      // as it is (in one write with a new version, the version could be seen before the mark),
      // then the new version, still marked; the final header follows the page.
      std::string mark = encodeHeader(old);
      std::memcpy(mark.data() + kBusyAt, kBusyMark, sizeof kBusyMark);
      std::memcpy(h.data() + kBusyAt, kBusyMark, sizeof kBusyMark);
      if (mark != h) writeAt(0, mark);
      writeAt(0, h);
      marked = h;
    } else {
      writeAt(0, h);
      headerBytes_.assign(h.data() + 2, 10);
      headerDirty_ = false;
    }
  }
  // Ascending offsets, neighbours written together; the header last. Each page is encoded into
  // its cached bytes and written from there.
  std::vector<const std::string*> run;
  run.reserve(offs.size());
  uint32_t runStart = 0;
  for (uint32_t off : offs) {
    Cached& c = cache_.find(off)->second;
    if (!run.empty() && off != runStart + run.size() * kPageSize) {
      writeRun(runStart, run);
      run.clear();
    }
    if (run.empty()) runStart = off;
    c.raw.resize(kPageSize);
    encodeNode(c.node, header_.keySize, header_.maxKeys, reinterpret_cast<unsigned char*>(c.raw.data()));
    c.epoch = epoch_;
    run.push_back(&c.raw);
  }
  if (!run.empty()) writeRun(runStart, run);
  dirty_.clear();
  if (headerDirty_) {
    std::string h = encodeHeader(header_);
    if (!marked.empty() && marked.compare(0, kBusyAt, h, 0, kBusyAt) != 0) {
      // A reader without the lock takes an unmarked header with its version as the sign that no
      // page changed (beginUnlockedRead()). The bytes of one write are not seen in their order
      // by every other processor, so a header changes only between writes that only put the
      // marks on and take them off: the new header goes first still marked busy, and the marks
      // come off in a write of their own. Whoever sees them off sees the new version too.
      std::string stillBusy = h;
      std::memcpy(stillBusy.data() + kBusyAt, kBusyMark, sizeof kBusyMark);
      writeAt(0, stillBusy);
    }
    writeAt(0, h);
    headerBytes_.assign(h.data() + 2, 10);
    headerDirty_ = false;
  }
}

int PageStore::reserve(uint64_t pages, uint64_t journalPages) {
  struct stat st;
  if (::fstat(fd_, &st) != 0) return errno;
  if (int err = spaceAhead_.reserve(fd_, static_cast<uint64_t>(st.st_size), pages * kPageSize)) return err;
  if (scratch_) return 0;
  // A change never overwrites more pages than the file has.
  return journal_.reserve(std::min<uint64_t>(journalPages, static_cast<uint64_t>(st.st_size) / kPageSize));
}

void PageStore::flush() {
  endBatch();
  if (shared_ || (dirty_.empty() && !headerDirty_)) return;
  writePages(header_, fileSize_);
}

void PageStore::startWriteback() {
  flush();
  if (unsynced_ && !scratch_) rt::fs::startWriteback(fd_);
}

void PageStore::sync() {
  flush();
  if (!unsynced_ || scratch_) return;
  if (!rt::fs::dataSync(fd_)) throw rt::Error(rt::texts::kIndexWrite, path_);
  unsynced_ = false;
}

}  // namespace rt::ntx
