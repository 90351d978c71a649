// The bytes of one open NTX file: its maps, its read-ahead buffer, its writes and syncs.
#include "runtime/ntx/fileview.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "runtime/fs/filelock.h"
#include "runtime/fs/localfile.h"
#include "runtime/ntx/format.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"

namespace rt::ntx {

FileView::FileView(const std::string& path, bool shared, PageAccess access, int fd, rt::fs::FileSystem& files)
    : files_(files),
      path_(path),
      shared_(shared),
      // through a file system that maps no file: read ahead
      access_(access == PageAccess::Mapped && files.mapsFiles() ? PageAccess::Mapped : PageAccess::ReadAhead),
      fd_(fd) {
  openAndLock();
}

void FileView::openAndLock() {
  if (fd_ < 0) fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) throw rt::Error(rt::texts::kIndexOpen, path_);
  if (!files_.tryLock(fd_, rt::fs::kOpenLock, 1, shared_ ? rt::fs::LockKind::Read : rt::fs::LockKind::Write)) {
    ::close(fd_);
    fd_ = -1;
    throw rt::Error(rt::texts::kIndexOpen, path_, true);
  }
}

bool FileView::atName(uint64_t* sizeNow) const {
  if (!heldKnown_) {
    struct stat held {};
    if (::fstat(fd_, &held) != 0) return false;
    heldDev_ = held.st_dev;
    heldIno_ = held.st_ino;
    heldKnown_ = true;
    if (sizeNow) *sizeNow = static_cast<uint64_t>(held.st_size);
  }
  // Found at the name under the same stamp: no name in the directory was made, removed or
  // replaced since.
  const bool stamped = look_ && look_->covers(path_);
  if (stamped && foundUnder_ == look_->id) return true;
  struct stat named {};
  const bool here = ::stat(path_.c_str(), &named) == 0 && named.st_dev == heldDev_ && named.st_ino == heldIno_;
  foundUnder_ = here && stamped ? look_->id : 0;
  return here;
}

void FileView::reopenAtName() {
  if (headMap_) ::munmap(const_cast<unsigned char*>(headMap_), kPageSize);
  headMap_ = nullptr;
  coherent_ = false;
  coherentFilesystem_ = -1;
  unmapFile();
  dropReadAhead();
  aheadAt_ = 0;
  aheadSize_ = 0;
  lastHeader_.clear();
  ::close(fd_);
  fd_ = -1;
  heldKnown_ = false;
  foundUnder_ = 0;
  openAndLock();
}

FileView::~FileView() {
  if (headMap_) ::munmap(const_cast<unsigned char*>(headMap_), kPageSize);
  unmapFile();
  if (fd_ >= 0) ::close(fd_);
}

// The header page mapped for reading, so that telling whether another terminal changed the tree is
// a compare in memory, not a read. Every change rewrites the header with a plain write, as the
// other pages: on a local disk the kernel keeps the map coherent with it and with other terminals'
// writes. A header written through a writable map would cost more: every sync of the file takes
// the page back from the map, and the next change faults it in again. Without a map (a file
// shorter than two pages, a system that refuses) the header is read as the other pages.
void FileView::mapHeader() {
  if (!mapped()) return;
  struct stat st;
  if (::fstat(fd_, &st) != 0) return;
  // The open file's identity, for atName(): it never changes while the file is open.
  if (!heldKnown_) {
    heldDev_ = st.st_dev;
    heldIno_ = st.st_ino;
    heldKnown_ = true;
  }
  if (static_cast<uint64_t>(st.st_size) < 2 * kPageSize) return;
  void* m = ::mmap(nullptr, kPageSize, PROT_READ, MAP_SHARED, fd_, 0);
  if (m == MAP_FAILED) return;
  headMap_ = static_cast<const unsigned char*>(m);
  coherent_ = coherentFilesystem();
}

bool FileView::coherentFilesystem() const {
  if (coherentFilesystem_ < 0) coherentFilesystem_ = files_.coherentFile(fd_) ? 1 : 0;
  return coherentFilesystem_ == 1;
}

bool FileView::loadHeaderPage(unsigned char* buf) const {
  if (!headMap_) return readFull(0, buf, kPageSize);
  std::atomic_thread_fence(std::memory_order_acquire);
  std::memcpy(buf, headMap_, kPageSize);
  return true;
}

bool FileView::loadHeaderAhead(unsigned char* buf, uint64_t& size) {
  constexpr size_t kFirst = 4 * kPageSize;
  size = 0;
  behind_.clear();
  ahead_.clear();
  ahead_.resize(kFirst);
  ssize_t n = 0;
  do {
    n = ::pread(fd_, ahead_.data(), kFirst, 0);
  } while (n < 0 && errno == EINTR);
  if (n < static_cast<ssize_t>(kPageSize)) {
    ahead_.clear();
    return false;
  }
  const size_t done = static_cast<size_t>(n);
  if (done < kFirst) size = done;  // a read of a file ends short only at its end
  ahead_.resize(done / kPageSize * kPageSize);
  aheadAt_ = 0;
  aheadSize_ = kFirst;
  std::memcpy(buf, ahead_.data(), kPageSize);
  return true;
}

bool FileView::readFull(uint64_t offset, unsigned char* buf, size_t len) const {
  size_t done = 0;
  while (done < len) {
    ssize_t n = ::pread(fd_, buf + done, len - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool FileView::size(uint64_t& size) const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) return false;
  size = static_cast<uint64_t>(st.st_size);
  return true;
}

const unsigned char* FileView::mappedPage(uint32_t offset) {
  if (!mapped()) return nullptr;
  uint64_t end = static_cast<uint64_t>(offset) + kPageSize;
  if (end > fileMapLen_) {
    uint64_t now = 0;
    if (!size(now)) return nullptr;
    const size_t len = static_cast<size_t>(now);
    if (end > len) return nullptr;
    if (len > fileMapCap_) {
      unmapFile();
      size_t cap = len + len / 4 + (1u << 20);
      void* m = ::mmap(nullptr, cap, PROT_READ, MAP_SHARED, fd_, 0);
      if (m == MAP_FAILED) return nullptr;
      fileMap_ = static_cast<const unsigned char*>(m);
      fileMapCap_ = cap;
    }
    fileMapLen_ = len;
  }
  return fileMap_ + offset;
}

const unsigned char* FileView::bufferedPage(uint32_t offset, uint64_t fileSize) {
  constexpr size_t kFirst = 4 * kPageSize, kMost = 128 * kPageSize;
  auto within = [&](AheadBytes& b, uint64_t at) -> const unsigned char* {
    if (b.empty() || offset < at || uint64_t{offset} + kPageSize > at + b.size()) return nullptr;
    return reinterpret_cast<const unsigned char*>(b.data()) + (offset - at);
  };
  if (const unsigned char* p = within(ahead_, aheadAt_)) return p;
  if (const unsigned char* p = within(behind_, behindAt_)) return p;
  // Pages asked for in file order (a range of a tree built whole): each read takes more, from the
  // end of the last one. A page a little past it counts too (an upper page, written after the
  // leaves below it: the walk goes on with the leaves it held), and the last read's pages stay,
  // in a buffer of their own.
  const uint64_t end = aheadAt_ + ahead_.size();
  const size_t more = std::min(aheadSize_ * 2, kMost);
  const bool following = !ahead_.empty() && offset >= end && offset - end < more;
  aheadSize_ = following ? more : kFirst;
  if (uint64_t{offset} + kPageSize > fileSize) return nullptr;
  const uint64_t from = following ? end : offset;
  const size_t len = static_cast<size_t>(std::min<uint64_t>(aheadSize_, fileSize - from));
  if (following) {
    std::swap(ahead_, behind_);
    behindAt_ = aheadAt_;
  } else {
    behind_.clear();
  }
  ahead_.clear();
  aheadAt_ = from;
  ahead_.resize(len);
  size_t done = 0;
  while (done < len) {
    const ssize_t n = ::pread(fd_, ahead_.data() + done, len - done, static_cast<off_t>(from + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ahead_.resize(done / kPageSize * kPageSize);
  if (const unsigned char* p = within(ahead_, aheadAt_)) return p;
  dropReadAhead();
  return nullptr;
}

void FileView::unmapFile() {
  if (fileMap_) ::munmap(const_cast<unsigned char*>(fileMap_), fileMapCap_);
  fileMap_ = nullptr;
  fileMapLen_ = 0;
  fileMapCap_ = 0;
}

namespace {

// Taken when a write of the view ends, written or failed: the sync clock after it.
struct WriteEnds {
  rt::fs::FileSystem& files;
  uint64_t& at;
  ~WriteEnds() { at = files.syncClock(); }
};

}  // namespace

void FileView::write(uint64_t offset, const char* bytes, size_t n) {
  dropReadAhead();
  unsynced_ = true;
  const WriteEnds ends{files_, writtenAt_};
  const bool header = offset == 0 && n == kPageSize;
  if (header) lastHeader_.clear();
  if (!header || !coherent()) {
    if (files_.writeAt(fd_, offset, bytes, n) != 0) throw rt::Error(rt::texts::kIndexWrite, path_);
  } else if (files_.rewriteAt(fd_, 0, bytes, kPageSize) != 0 && files_.rewriteMapped(fd_, 0, bytes, kPageSize) != 0) {
    throw rt::Error(rt::texts::kIndexWrite, path_);
  }
  if (header) lastHeader_.assign(bytes, n);
}

void FileView::writeRun(uint64_t offset, const std::vector<const std::string*>& pages) {
  dropReadAhead();
  unsynced_ = true;
  const WriteEnds ends{files_, writtenAt_};
  std::vector<iovec> parts(pages.size());
  for (size_t i = 0; i < pages.size(); ++i) parts[i] = iovec{const_cast<char*>(pages[i]->data()), kPageSize};
  if (files_.writeGatheredAt(fd_, offset, parts.data(), parts.size()) != 0)
    throw rt::Error(rt::texts::kIndexWrite, path_);
}

int FileView::setSize(uint64_t size) {
  dropReadAhead();
  unsynced_ = true;
  const WriteEnds ends{files_, writtenAt_};
  return files_.setSize(fd_, size);
}

bool FileView::onDiskAsWritten(const unsigned char* header) const {
  if (lastHeader_.size() != kPageSize || std::memcmp(lastHeader_.data(), header, kPageSize) != 0) return false;
  return !unsynced_ || files_.syncedSince(fd_, writtenAt_);
}

bool FileView::sync() {
  if (!files_.dataSync(fd_)) return false;
  unsynced_ = false;
  return true;
}

void FileView::startWriteback() { files_.startWriteback(fd_); }

}  // namespace rt::ntx
