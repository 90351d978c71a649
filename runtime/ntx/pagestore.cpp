#include "runtime/ntx/pagestore.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/fs/datasync.h"
#include "runtime/fs/filechanges.h"
#include "runtime/fs/filelock.h"
#include "runtime/fs/localfile.h"
#include "runtime/ntx/damage.h"
#include "runtime/value/error.h"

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

size_t pageCacheLimit() { return limitSetting().load(); }
void setPageCacheLimit(size_t pages) { limitSetting().store(std::max(pages, kMinCachePages)); }

PageStore::PageStore(const std::string& path, bool shared)
    : path_(path), shared_(shared), journal_(path), limit_(pageCacheLimit()) {
  fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) throw rt::Error("cannot open index", path_);
  if (!rt::fs::tryLock(fd_, rt::fs::kOpenLock, 1, shared ? rt::fs::LockKind::Read : rt::fs::LockKind::Write)) {
    ::close(fd_);
    throw rt::Error("cannot open index", path_, true);
  }
  mapHeader();
  try {
    beginRead();
    page(header_.root);
    endRead();
  } catch (...) {
    if (locked_) unlockIndex();
    if (headMap_) ::munmap(headMap_, kPageSize);
    ::close(fd_);
    throw;
  }
}

// Shared opens: the header page mapped, so that telling whether another terminal changed the tree
// is a compare in memory, not a read. Every change also rewrites the header: on a local disk that
// goes through the same map (the kernel keeps it coherent with other terminals' reads and writes),
// on a network share as a write. Without a map (a file shorter than two pages, a system that
// refuses) the header is read and written as the other pages.
void PageStore::mapHeader() {
  if (!shared_) return;
  struct stat st;
  if (::fstat(fd_, &st) != 0 || static_cast<uint64_t>(st.st_size) < 2 * kPageSize) return;
  void* m = ::mmap(nullptr, kPageSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (m == MAP_FAILED) return;
  headMap_ = static_cast<unsigned char*>(m);
  headMapWrites_ = rt::fs::onLocalFilesystem(fd_) && !rt::fs::plainWrites();
}

PageStore::~PageStore() {
  try {
    flush();
  } catch (...) {
  }
  if (locked_) unlockIndex();
  if (headMap_) ::munmap(headMap_, kPageSize);
  unmapFile();
  ::close(fd_);
}

const unsigned char* PageStore::mappedPage(uint32_t offset) {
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
  if (!got && !rt::fs::waitLock(fd_, rt::fs::kIndexLock, 1, kind)) throw rt::Error("cannot lock index", path_, true);
  locked_ = true;
  lockedWrite_ = write;
}

void PageStore::unlockIndex() {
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
  std::string seen(reinterpret_cast<char*>(buf) + 2, 10);
  if (seen == headerBytes_ && fileSize_ != 0) return;  // nobody changed the tree since our last look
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
// given back as it was.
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
      for (const auto& [off, bytes] : before->pages) writeAt(off, bytes);
      fileMapLen_ = 0;  // the map's reach is looked at again
      if (::ftruncate(fd_, static_cast<off_t>(before->fileSize)) != 0) damaged(path_);
      rt::fs::noteSize(fd_, before->fileSize);
      writeAt(0, before->header);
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
  if (!shared_ && dirty_.size() > limit_ / 2) writePages();  // a long exclusive session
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
  lockIndex(false);
  try {
    refresh();
  } catch (...) {
    unlockIndex();
    throw;
  }
}

void PageStore::endRead() { unlockIndex(); }

// Sound because every writer changes the header before any page: a single-page change writes the
// new header first, a change of several pages first writes the marked header. A header seen
// unchanged and unmarked therefore means no page has been written since this store's cache was
// last checked; the answer is the tree as it was at that read, as a locked read would have given.
bool PageStore::beginUnlockedRead() {
  if (!shared_ || fileSize_ == 0 || !dirty_.empty()) return false;
  unsigned char head[kPendingAt + sizeof kPendingMark];
  const unsigned char* buf = head;
  if (headMap_) {
    std::atomic_thread_fence(std::memory_order_acquire);
    buf = headMap_;
  } else if (!readFull(fd_, 0, head, sizeof head)) {
    return false;
  }
  if (std::memcmp(buf + kPendingAt, kPendingMark, sizeof kPendingMark) == 0) return false;
  if (headerBytes_.size() != 10) return false;
  if (std::memcmp(buf + 2, headerBytes_.data(), 10) != 0) {
    // Another terminal changed the tree. When the root stayed, a page whose bytes in the file are
    // still those it was decoded from gives what it gave: a change touches no page without
    // rewriting it, and keys move between pages only through the pages on their path. A page
    // found changed, or one under a writer's hand, fails the check and the read takes the lock.
    if (!fileMap_ || std::memcmp(buf + 4, headerBytes_.data() + 2, 4) != 0) return false;
    verifying_ = true;
  }
  unlocked_ = true;
  missed_ = false;
  return true;
}

void PageStore::beginWrite() {
  lockIndex(true);
  try {
    refresh();
  } catch (...) {
    unlockIndex();
    throw;
  }
  undo_.clear();
  undoHeader_ = header_;
  undoFileSize_ = fileSize_;
  undoHeaderDirty_ = headerDirty_;
}

void PageStore::commitWrite() {
  ++generation_;
  header_.version = static_cast<uint16_t>(header_.version + 1);
  headerDirty_ = true;
  undo_.clear();
  try {
    if (shared_) writePages();
  } catch (...) {
    // What reached the file is unknown: forget everything cached and read it afresh next time.
    dropCache();
    headerBytes_.clear();
    fileSize_ = 0;
    unlockIndex();
    throw;
  }
  unlockIndex();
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
  header_ = undoHeader_;
  fileSize_ = undoFileSize_;
  headerDirty_ = undoHeaderDirty_;
  if (shared_) {
    // The undone pages were never written: their cached bytes are still the file's.
    dirty_.clear();
  }
  unlockIndex();
}

bool PageStore::missing(uint32_t offset) {
  if (!unlocked_) return false;
  auto it = cache_.find(offset);
  bool usable;
  if (verifying_)
    usable = it != cache_.end() && it->second.raw.size() == kPageSize && uint64_t{offset} + kPageSize <= fileMapLen_ &&
             std::memcmp(fileMap_ + offset, it->second.raw.data(), kPageSize) == 0;
  else
    usable = it != cache_.end() && (it->second.epoch == epoch_ || dirty_.count(offset));
  if (!usable) missed_ = true;
  return !usable;
}

const Node& PageStore::page(uint32_t offset) {
  auto it = cache_.find(offset);
  if (verifying_) {
    // Only within the reach looked at under the lock: the file may be cut back beyond it.
    if (it == cache_.end() || it->second.raw.size() != kPageSize || uint64_t{offset} + kPageSize > fileMapLen_ ||
        std::memcmp(fileMap_ + offset, it->second.raw.data(), kPageSize) != 0)
      throw NeedLock{};
    touch(it->second);
    return it->second.node;
  }
  if (it != cache_.end() && (it->second.epoch == epoch_ || dirty_.count(offset))) {
    touch(it->second);
    return it->second.node;
  }
  if (unlocked_) throw NeedLock{};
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

const unsigned char* PageStore::rawPage(uint32_t offset) {
  if (shared_ || cache_.count(offset)) return nullptr;
  if (offset < kPageSize || offset % kPageSize != 0 || offset + kPageSize > fileSize_) damaged(path_);
  const unsigned char* p = mappedPage(offset);
  if (p) ++pageReads_;
  return p;
}

bool PageStore::inUndo(uint32_t offset) const {
  for (auto it = undo_.rbegin(); it != undo_.rend(); ++it)
    if (it->first == offset) return true;
  return false;
}

Node& PageStore::modify(uint32_t offset) {
  const Node& n = page(offset);
  if (!inUndo(offset)) undo_.emplace_back(offset, n);
  dirty_.insert(offset);
  return cache_.find(offset)->second.node;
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
    if (fileSize_ + kPageSize > UINT32_MAX) throw rt::Error("cannot write index", path_);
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
  dirty_.insert(off);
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
  if (pageWriteHook()) pageWriteHook()();
  if (headMapWrites_ && offset == 0 && bytes.size() == kPageSize) {
    std::memcpy(headMap_, bytes.data(), kPageSize);
    return;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw rt::Error("cannot write index", path_);
    rt::fs::noteWrite(fd_, offset + done, bytes.data() + done, static_cast<size_t>(n));
    done += static_cast<size_t>(n);
  }
}

void PageStore::writePages() {
  std::vector<uint32_t> offs(dirty_.begin(), dirty_.end());
  std::sort(offs.begin(), offs.end());
  unsynced_ = true;
  // Another terminal reads the file as soon as the lock goes (shared), and this process may be
  // killed at any write. A change of one page needs nothing more: the header (new version) first,
  // then the page, and the tree is whole after either. A change of several pages first saves the
  // pages it overwrites in the journal and marks the header; the mark goes with the final header.
  // An exclusive store writes the changes of many operations at once: the same, against the file
  // as it was written last (its header and size read back here).
  if (headerDirty_) {
    Header old = undoHeader_;
    uint64_t oldSize = undoFileSize_;
    std::string diskHeader;
    if (!shared_) {
      diskHeader.assign(kPageSize, '\0');
      auto* hb = reinterpret_cast<unsigned char*>(diskHeader.data());
      struct stat st;
      if (!readFull(fd_, 0, hb, kPageSize) || ::fstat(fd_, &st) != 0) throw rt::Error("cannot write index", path_);
      old = decodeHeader(hb, path_);
      oldSize = static_cast<uint64_t>(st.st_size);
    }
    bool onePage = offs.size() <= 1 && old.root == header_.root && old.freePage == header_.freePage;
    std::string h = onePage ? encodeHeader(header_) : shared_ ? encodeHeader(old) : diskHeader;
    if (!onePage) {
      std::vector<std::pair<uint32_t, const std::string*>> before;
      for (uint32_t off : offs) {
        if (off + kPageSize > oldSize) continue;  // a page added by this change
        Cached& c = cache_.find(off)->second;
        if (c.raw.size() != kPageSize) {
          c.raw.assign(kPageSize, '\0');
          if (!readFull(fd_, off, reinterpret_cast<unsigned char*>(c.raw.data()), kPageSize))
            throw rt::Error("cannot write index", path_);
        }
        before.emplace_back(off, &c.raw);
      }
      if (journal_.record(h, oldSize, before)) {
        std::memcpy(h.data() + kPendingAt, kPendingMark, sizeof kPendingMark);
        writeAt(0, h);
      }
    } else {
      writeAt(0, h);
      headerBytes_.assign(h.data() + 2, 10);
      headerDirty_ = false;
    }
  }
  // Ascending offsets, neighbours written together; the header last.
  std::string run;
  uint32_t runStart = 0;
  for (uint32_t off : offs) {
    Cached& c = cache_.find(off)->second;
    if (!run.empty() && off != runStart + run.size()) {
      writeAt(runStart, run);
      run.clear();
    }
    if (run.empty()) runStart = off;
    c.raw = encodeNode(c.node, header_.keySize, header_.maxKeys);
    c.epoch = epoch_;
    run += c.raw;
  }
  if (!run.empty()) writeAt(runStart, run);
  dirty_.clear();
  if (headerDirty_) {
    std::string h = encodeHeader(header_);
    writeAt(0, h);
    headerBytes_.assign(h.data() + 2, 10);
    headerDirty_ = false;
  }
}

void PageStore::flush() {
  if (shared_ || (dirty_.empty() && !headerDirty_)) return;
  writePages();
}

void PageStore::sync() {
  flush();
  if (!unsynced_) return;
  if (!rt::fs::dataSync(fd_)) throw rt::Error("cannot write index", path_);
  unsynced_ = false;
}

}  // namespace rt::ntx
