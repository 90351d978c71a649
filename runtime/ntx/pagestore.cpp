#include "runtime/ntx/pagestore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "runtime/fs/filelock.h"
#include "runtime/ntx/damage.h"
#include "runtime/value/error.h"

namespace rt::ntx {

namespace {

constexpr size_t kCacheLimit = 16384;  // pages kept decoded (16 MB of file) before clean ones are dropped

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

PageStore::PageStore(const std::string& path, bool shared) : path_(path), shared_(shared) {
  fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) throw rt::Error("cannot open index", path_);
  if (!rt::fs::tryLock(fd_, rt::fs::kOpenLock, 1, shared ? rt::fs::LockKind::Read : rt::fs::LockKind::Write)) {
    ::close(fd_);
    throw rt::Error("cannot open index", path_, true);
  }
  try {
    beginRead();
    page(header_.root);
    endRead();
  } catch (...) {
    if (locked_) unlockIndex();
    ::close(fd_);
    throw;
  }
}

PageStore::~PageStore() {
  try {
    flush();
  } catch (...) {
  }
  if (locked_) unlockIndex();
  ::close(fd_);
}

void PageStore::lockIndex(bool write) {
  if (!shared_) return;
  if (!rt::fs::waitLock(fd_, rt::fs::kIndexLock, 1, write ? rt::fs::LockKind::Write : rt::fs::LockKind::Read))
    throw rt::Error("cannot lock index", path_, true);
  locked_ = true;
}

void PageStore::unlockIndex() {
  if (!locked_) return;
  rt::fs::unlock(fd_, rt::fs::kIndexLock, 1);
  locked_ = false;
}

void PageStore::readHeader() {
  unsigned char buf[kPageSize];
  if (!readFull(fd_, 0, buf, kPageSize)) damaged(path_);
  std::string seen(reinterpret_cast<char*>(buf) + 2, 10);
  if (seen == headerBytes_ && fileSize_ != 0) return;  // nobody changed the tree since our last look
  Header h = decodeHeader(buf, path_);
  struct stat st;
  if (::fstat(fd_, &st) != 0) damaged(path_);
  uint64_t size = static_cast<uint64_t>(st.st_size);
  auto badOffset = [&](uint32_t off) { return off < kPageSize || off % kPageSize != 0 || off + kPageSize > size; };
  if (badOffset(h.root)) damaged(path_);
  if (h.freePage != 0 && badOffset(h.freePage)) h.freePage = 0;  // a broken free list only wastes space
  cache_.clear();
  header_ = std::move(h);
  headerBytes_ = seen;
  fileSize_ = size;
}

void PageStore::refresh() {
  if (shared_ || fileSize_ == 0) readHeader();
  trimCache();
}

void PageStore::trimCache() {
  if (cache_.size() <= kCacheLimit) return;
  if (!shared_ && dirty_.size() > kCacheLimit / 2) writePages();  // a long exclusive session
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (dirty_.count(it->first)) ++it;
    else it = cache_.erase(it);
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
  header_.version = static_cast<uint16_t>(header_.version + 1);
  headerDirty_ = true;
  undo_.clear();
  try {
    if (shared_) writePages();
  } catch (...) {
    // What reached the file is unknown: forget everything cached and read it afresh next time.
    cache_.clear();
    dirty_.clear();
    headerBytes_.clear();
    fileSize_ = 0;
    unlockIndex();
    throw;
  }
  unlockIndex();
}

void PageStore::abortWrite() {
  for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
    auto& [off, before] = *it;
    if (before) {
      cache_[off] = std::move(*before);
    } else {
      cache_.erase(off);
      dirty_.erase(off);
    }
  }
  undo_.clear();
  header_ = undoHeader_;
  fileSize_ = undoFileSize_;
  headerDirty_ = undoHeaderDirty_;
  if (shared_) dirty_.clear();
  unlockIndex();
}

const Node& PageStore::page(uint32_t offset) {
  auto it = cache_.find(offset);
  if (it != cache_.end()) return it->second;
  if (offset < kPageSize || offset % kPageSize != 0 || offset + kPageSize > fileSize_) damaged(path_);
  unsigned char buf[kPageSize];
  if (!readFull(fd_, offset, buf, kPageSize)) damaged(path_);
  Node n = decodeNode(buf, header_.keySize, header_.maxKeys, fileSize_, path_);
  return cache_.emplace(offset, std::move(n)).first->second;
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
  return cache_.find(offset)->second;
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
    cache_[off] = Node{};
  } else if (!inUndo(off)) {
    undo_.emplace_back(off, cache_.find(off)->second);
  }
  Node& n = cache_[off];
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

void PageStore::writeAt(uint64_t offset, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw rt::Error("cannot write index", path_);
    done += static_cast<size_t>(n);
  }
}

void PageStore::writePages() {
  std::vector<uint32_t> offs(dirty_.begin(), dirty_.end());
  std::sort(offs.begin(), offs.end());
  // Ascending offsets, neighbours written together; the header last.
  std::string run;
  uint32_t runStart = 0;
  for (uint32_t off : offs) {
    const Node& n = cache_.find(off)->second;
    if (!run.empty() && off != runStart + run.size()) {
      writeAt(runStart, run);
      run.clear();
    }
    if (run.empty()) runStart = off;
    run += encodeNode(n, header_.keySize, header_.maxKeys);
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

}  // namespace rt::ntx
