// One open DBF table file: records by number, appends between terminals, flush.
#include "runtime/dbf/table.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "runtime/dbf/fileio.h"
#include "runtime/dbf/fitcount.h"
#include "runtime/fs/diskspace.h"
#include "runtime/fs/filelock.h"
#include "runtime/fs/lastblock.h"
#include "runtime/fs/localfile.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"

namespace rt::dbf {

namespace {

constexpr size_t kCacheBytes = 256 * 1024;     // read-ahead window of an exclusive open
constexpr size_t kTailBytes = 4 * 1024 * 1024; // appends kept before they are written
constexpr size_t kBlockBytes = 4096;           // unit of the cache for reads out of record order

}  // namespace

size_t tableCacheBytes() {
  static const size_t bytes = [] {
    size_t kb = 4096;
    if (const char* v = std::getenv("QB_DBF_CACHE_KB")) {
      char* end = nullptr;
      unsigned long long n = std::strtoull(v, &end, 10);
      if (end != v && *end == '\0') kb = static_cast<size_t>(n);
    }
    return kb * 1024;
  }();
  return bytes;
}

bool Table::readThroughBlocks(uint64_t offset, char* out, size_t len) {
  if (blocks_.empty()) {
    size_t n = tableCacheBytes() / kBlockBytes;
    if (n == 0) return readAllAt(fd_, out, len, offset);
    blocks_.resize(n);
  }
  while (len > 0) {
    uint64_t number = offset / kBlockBytes;
    size_t at = static_cast<size_t>(offset % kBlockBytes);
    size_t take = std::min(len, kBlockBytes - at);
    Block& b = blocks_[number % blocks_.size()];
    if (b.number != number) {
      b.number = UINT64_MAX;
      b.bytes.resize(kBlockBytes);
      ssize_t got = ::pread(fd_, b.bytes.data(), kBlockBytes, static_cast<off_t>(number * kBlockBytes));
      if (got < static_cast<ssize_t>(at + take)) return false;  // the file's last block may be short
      b.bytes.resize(static_cast<size_t>(got));
      b.number = number;
    }
    if (at + take > b.bytes.size()) return false;
    std::memcpy(out, b.bytes.data() + at, take);
    out += take;
    offset += take;
    len -= take;
  }
  return true;
}

bool Table::mapAtLeast(uint64_t end) {
  if (end <= mapLen_) return true;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return false;
  size_t size = static_cast<size_t>(st.st_size);
  if (end > size) return false;
  if (size > mapCap_) {
    unmap();
    size_t cap = size + size / 4 + (4u << 20);
    void* m = ::mmap(nullptr, cap, countMap_ ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, fd_, 0);
    if (m == MAP_FAILED) return false;
    map_ = static_cast<char*>(m);
    mapCap_ = cap;
  }
  mapLen_ = size;
  return true;
}

// A file never grows shorter while open (see SpaceAhead), so bytes this open has just written are
// the file's: a record it appended is read through the map without a look at the file's size, as
// long as the map reaches it.
void Table::wroteUpTo(uint64_t end) {
  if (map_ && end > mapLen_ && end <= mapCap_) mapLen_ = static_cast<size_t>(end);
}

// A shared open reads through the map only where it maps the count too (see the constructor).
bool Table::readMapped(uint64_t offset, char* out, size_t len) {
  if ((access_ == Access::Shared && !countMap_) || !mapAtLeast(offset + len)) return false;
  std::memcpy(out, map_ + offset, len);
  return true;
}

void Table::unmap() {
  if (map_) ::munmap(map_, mapCap_);
  map_ = nullptr;
  mapLen_ = 0;
  mapCap_ = 0;
}

void Table::patchBlocks(uint64_t offset, const char* data, size_t len) {
  if (blocks_.empty()) return;
  while (len > 0) {
    uint64_t number = offset / kBlockBytes;
    size_t at = static_cast<size_t>(offset % kBlockBytes);
    size_t take = std::min(len, kBlockBytes - at);
    Block& b = blocks_[number % blocks_.size()];
    if (b.number == number) {
      if (at + take <= b.bytes.size()) std::memcpy(b.bytes.data() + at, data, take);
      else b.number = UINT64_MAX;  // the block grew: read it again when needed
    }
    data += take;
    offset += take;
    len -= take;
  }
}

void createTable(const std::string& path, const Layout& layout, Date lastUpdate, fs::FileSystem& files) {
  validateLayout(layout);
  std::string bytes = encodeHeader(layout, lastUpdate, 0);
  bytes += kEndOfFile;
  std::string temp;
  int fd = createTempBeside(files, path, &temp);
  bool ok = files.writeAt(fd, 0, bytes.data(), bytes.size()) == 0;
  if (!ok) {
    ::close(fd);
    files.unlinkFile(temp);
    throw Error(texts::kWrite, path, true);
  }
  try {
    commitTemp(files, fd, temp, path);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
}

std::unique_ptr<Table> Table::open(const std::string& path, Access access, ShortEnd shortEnd, fs::FileSystem& files) {
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  return adopt(files, path, fd, access, shortEnd);
}

std::unique_ptr<Table> Table::openForReading(const std::string& path, ShortEnd shortEnd, fs::FileSystem& files) {
  return adopt(files, path, ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK), Access::Shared, shortEnd);
}

namespace {

// True when the header in `bytes` is sound and only the file, of `size` bytes, ends short of the
// records it counts.
bool shortOfRecords(std::string_view bytes, uint64_t size, const std::string& path) {
  try {
    const Header h = parseHeader(bytes, UINT64_MAX, path);
    return size >= h.headerLength && size < h.headerLength + static_cast<uint64_t>(h.recordCount) * h.recordLength;
  } catch (const Error&) {
    return false;
  }
}

}  // namespace

std::unique_ptr<Table> Table::adopt(fs::FileSystem& files, const std::string& path, int fd, Access access,
                                    ShortEnd shortEnd) {
  if (fd < 0) throw Error(texts::kOpen, path, true);
  auto kind = access == Access::Exclusive ? fs::LockKind::Write : fs::LockKind::Read;
  if (!files.tryLock(fd, fs::kOpenLock, 1, kind)) {
    ::close(fd);
    return nullptr;
  }
  try {
    // The header first, the size after: another terminal may be appending meanwhile, and the
    // file never holds fewer records than its header says once the header is read. A read that
    // ends short has met the end of the file, which is then no longer than what it gave (a small
    // table, read whole with its header); else the size is looked at, and that look tells that
    // the file is a plain one (what is not fails the read or is refused here; what answers short
    // holds no header and fails its check).
    uint64_t size = 0;
    std::string bytes;
    auto readHeaderAndSize = [&] {
      char head[kMaxHeaderRead];  // kept as far as the read filled it: nothing set beforehand
      ssize_t n = ::pread(fd, head, sizeof head, 0);
      if (n >= 0 && static_cast<size_t>(n) < sizeof head) {
        size = static_cast<uint64_t>(n);
      } else {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) throw Error(texts::kOpen, path, true);
        if (n < 0) throw Error(texts::kRead, path, true);
        size = static_cast<uint64_t>(st.st_size);
      }
      bytes.assign(head, static_cast<size_t>(n));
    };
    readHeaderAndSize();
    // A file short of its records, its header sound otherwise: after a power cut, fitted to the
    // records that reached the disk before anything reads it; then looked at afresh.
    if (shortEnd == ShortEnd::FitIfCut && shortOfRecords(bytes, size, path) && fitShortAfterPowerCut(files, path))
      readHeaderAndSize();
    Header h = parseHeader(bytes, size, path);
    std::unique_ptr<Table> table(new Table(files, path, fd, access, std::move(h)));
    if (access == Access::Shared) table->keepOpenedRecords(std::move(bytes));
    return table;
  } catch (...) {
    ::close(fd);
    throw;
  }
}

Table::Table(fs::FileSystem& files, std::string path, int fd, Access access, Header header)
    : files_(files), path_(std::move(path)), fd_(fd), access_(access), header_(std::move(header)) {
  diskCount_ = header_.recordCount;
  if (access_ == Access::Exclusive) dateOnDisk_ = header_.lastUpdate;  // nobody else writes it
  // Field names are looked up by the hundred in every step: those that read the same trimmed and
  // upper-cased are found by hash (the first of a name, as the walk over the fields finds it).
  fieldNumbers_.reserve(header_.fields.size());
  for (size_t i = 0; i < header_.fields.size(); ++i) {
    const std::string& name = header_.fields[i].name;
    const bool plain = !name.empty() && name.front() != ' ' && name.back() != ' ' &&
                       std::none_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    if (plain) fieldNumbers_.emplace(name, static_cast<int>(i) + 1);
  }
  // Shared: the record count is read at every count() and written at every append, through the
  // map (see countMap_), and so are records read out of record order. A network share, a read-only
  // file or a refused mapping, or an open through a file system that maps no file: plain I/O,
  // nothing mapped.
  if (access_ == Access::Shared && files_.mapsFiles() &&
      (::fcntl(fd_, F_GETFL) & O_ACCMODE) == O_RDWR &&
      files_.coherentFile(fd_)) {
    countMap_ = true;
    if (!mapAtLeast(kCountOffset + 4)) unmap();
  }
}

Table::~Table() {
  try {
    flush(false);
  } catch (...) {
    // the owner flushes before closing and reports failures; nothing more can be done here
  }
  unmap();
  ::close(fd_);
}

// The count goes through the mapping as one aligned 32-bit access, so another terminal never
// meets it half written.
uint32_t Table::readCountFromFile() {
  char b[4];
  if (char* head = countPlace()) {
    uint32_t v = __atomic_load_n(reinterpret_cast<uint32_t*>(head + kCountOffset), __ATOMIC_ACQUIRE);
    std::memcpy(b, &v, 4);
  } else if (!readAllAt(fd_, b, 4, kCountOffset)) {
    throw Error(texts::kRead, path_, true);
  }
  return getCount(b);
}

void Table::writeCountToFile(uint32_t count) {
  char b[7];
  size_t at = 1;
  if (!today_.empty()) putDate(b, today_); else at = 4;
  putCount(b + 3, count);
  if (char* head = countPlace()) {
    // Stores through the map cost more than writes: the sync of the file takes the page back from
    // the map, and the next store faults it in again. So a count that differs from the file's in
    // its lowest byte only (all but one append in 256) is written as that byte, with the date
    // when the header lacks it: one byte is never met half written. Any other count, or a write
    // that fails, goes through the map as one aligned 32-bit store. Either way the header is
    // changed in place and takes no room on the disk.
    uint32_t was = __atomic_load_n(reinterpret_cast<uint32_t*>(head + kCountOffset), __ATOMIC_ACQUIRE);
    char old[4];
    std::memcpy(old, &was, 4);
    const size_t from = at == 1 && std::memcmp(head + 1, b, 3) != 0 ? 1 : 4;
    if (std::memcmp(old + 1, b + 4, 3) != 0 || files_.rewriteAt(fd_, from, b + (from - 1), 5 - from) != 0) {
      if (at == 1 && std::memcmp(head + 1, b, 3) != 0) files_.storeMapped(fd_, head + 1, 1, b, 3);  // the date
      files_.storeMapped(fd_, head + kCountOffset, kCountOffset, b + 3, 4);
    }
  } else if (files_.writeAt(fd_, at, b + (at - 1), 8 - at) != 0) {
    throw Error(texts::kWrite, path_, true);
  }
  if (at == 1) dateOnDisk_ = today_;
  header_.recordCount = count;
}

uint32_t Table::count() {
  if (exclusive()) return diskCount_ + static_cast<uint32_t>(tail_.size() / header_.recordLength);
  diskCount_ = readCountFromFile();
  header_.recordCount = diskCount_;
  return diskCount_;
}

void Table::keepOpenedRecords(std::string bytes) {
  const size_t hl = header_.headerLength, rl = header_.recordLength;
  if (rl == 0 || bytes.size() < hl + rl) return;
  const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>((bytes.size() - hl) / rl, header_.recordCount));
  bytes.erase(0, hl);
  bytes.resize(static_cast<size_t>(n) * rl);
  opened_ = std::move(bytes);
  openedCount_ = n;
}

bool Table::readAsOpened(uint32_t recno, char* out) const {
  if (recno == 0 || recno > openedCount_) return false;
  const size_t rl = header_.recordLength;
  std::memcpy(out, opened_.data() + static_cast<size_t>(recno - 1) * rl, rl);
  return true;
}

void Table::forgetOpenedRecords() {
  opened_ = std::string();
  openedCount_ = 0;
}

void Table::fillCache(uint32_t recno) {
  const size_t rl = header_.recordLength;
  uint32_t n = static_cast<uint32_t>(std::max<size_t>(1, kCacheBytes / rl));
  n = std::min(n, diskCount_ - recno + 1);
  cache_.resize(static_cast<size_t>(n) * rl);
  cacheCount_ = 0;
  if (!readAllAt(fd_, cache_.data(), cache_.size(), recordOffset(recno)))
    throw Error(texts::damaged("registro ilegible"), path_);
  cacheFirst_ = recno;
  cacheCount_ = n;
}

void Table::read(uint32_t recno, char* out) {
  const size_t rl = header_.recordLength;
  if (exclusive()) {
    if (recno > diskCount_) {
      size_t at = static_cast<size_t>(recno - diskCount_ - 1) * rl;
      if (recno == 0 || at + rl > tail_.size()) throw Error(texts::damaged("n\xa3mero de registro"), path_);
      std::memcpy(out, tail_.data() + at, rl);
      return;
    }
    if (recno == 0) throw Error(texts::damaged("n\xa3mero de registro"), path_);
    bool inWindow = recno >= cacheFirst_ && recno < cacheFirst_ + cacheCount_;
    bool inOrder = recno == lastRead_ + 1;
    lastRead_ = recno;
    if (!inWindow && inOrder) {
      fillCache(recno);
      inWindow = true;
    }
    if (inWindow) {
      std::memcpy(out, cache_.data() + static_cast<size_t>(recno - cacheFirst_) * rl, rl);
      return;
    }
    // a read out of record order (a seek, an index walk): that record only
    if (readMapped(recordOffset(recno), out, rl)) return;
    if (!readThroughBlocks(recordOffset(recno), out, rl)) throw Error(texts::damaged("registro ilegible"), path_);
    return;
  }
  if (recno == 0) throw Error(texts::damaged("registro ilegible"), path_);
  if (readMapped(recordOffset(recno), out, rl)) return;
  if (!readAllAt(fd_, out, rl, recordOffset(recno))) throw Error(texts::damaged("registro ilegible"), path_);
}

void Table::readRun(uint32_t first, uint32_t n, char* out) {
  const size_t rl = header_.recordLength;
  if (exclusive()) {
    for (uint32_t k = 0; k < n; ++k) read(first + k, out + static_cast<size_t>(k) * rl);
    return;
  }
  if (n == 0) return;
  if (first != 0 && first - 1 + uint64_t{n} <= openedCount_) {  // within what the open read (readAsOpened())
    std::memcpy(out, opened_.data() + static_cast<size_t>(first - 1) * rl, rl * n);
    return;
  }
  // Straight from the file: a run is read once, so mapping its pages would cost more than the copy.
  if (first == 0 || !readAllAt(fd_, out, rl * n, recordOffset(first)))
    throw Error(texts::damaged("registro ilegible"), path_);
}

void Table::write(uint32_t recno, const char* rec) {
  const size_t rl = header_.recordLength;
  if (recno == 0) throw Error(texts::kWrite, path_);
  changed_ = true;
  unsynced_ = true;
  if (exclusive()) {
    if (recno > diskCount_) {
      size_t at = static_cast<size_t>(recno - diskCount_ - 1) * rl;
      if (at + rl > tail_.size()) throw Error(texts::kWrite, path_);
      std::memcpy(tail_.data() + at, rec, rl);
      return;
    }
    if (recno >= cacheFirst_ && recno < cacheFirst_ + cacheCount_)
      std::memcpy(cache_.data() + static_cast<size_t>(recno - cacheFirst_) * rl, rec, rl);
    patchBlocks(recordOffset(recno), rec, rl);
  }
  emptiedHere_ = false;
  if (files_.writeAt(fd_, recordOffset(recno), rec, rl) != 0) {
    cacheCount_ = 0;
    blocks_.clear();
    throw Error(texts::kWrite, path_, true);
  }
}

int Table::reserve(uint32_t records) {
  if (appendsGated_ && countPlace()) {
    // No other terminal appends meanwhile: the records go from the end of the records the count
    // holds, whatever the file holds past them (the end mark, or what a stopped append left).
    const uint64_t rl = header_.recordLength;
    return spaceAhead_.reserve(files_, fd_, recordOffset(count() + 1), records * rl + 1);
  }
  struct stat st;
  if (::fstat(fd_, &st) != 0) return errno;
  const uint64_t rl = header_.recordLength;
  const uint64_t held = exclusive() ? tail_.size() / rl : 0;
  const uint64_t bytes = (records + held) * rl + 1;
  // Records that end within the file's last block need no block set aside (a small table's few
  // new records, most often); the file system is still asked for nothing, as for blocks held.
  if (fs::withinLastBlock(st, bytes)) return files_.reserveSpace(fd_, static_cast<uint64_t>(st.st_size), 0);
  return spaceAhead_.reserve(files_, fd_, static_cast<uint64_t>(st.st_size), bytes);
}

uint32_t Table::append(const char* rec) {
  const size_t rl = header_.recordLength;
  changed_ = true;
  unsynced_ = true;
  if (exclusive()) {
    tail_.append(rec, rl);
    uint32_t recno = diskCount_ + static_cast<uint32_t>(tail_.size() / rl);
    if (tail_.size() >= kTailBytes) {
      // keep the new record in memory: it is the one the caller goes on filling
      tail_.resize(tail_.size() - rl);
      flushTail();
      tail_.append(rec, rl);
    }
    return recno;
  }
  lockAppends();
  uint32_t recno = 0;
  try {
    uint32_t n = readCountFromFile() + 1;
    if (files_.tryLock(fd_, fs::kRecordLockBase + n, 1, fs::LockKind::Write)) {
      std::string bytes(rec, rl);
      bytes += kEndOfFile;
      emptiedHere_ = false;
      if (files_.writeAt(fd_, recordOffset(n), bytes.data(), bytes.size()) != 0) {
        files_.unlock(fd_, fs::kRecordLockBase + n, 1);
        throw Error(texts::kWrite, path_, true);
      }
      wroteUpTo(recordOffset(n) + bytes.size());
      writeCountToFile(n);
      diskCount_ = n;
      recno = n;
    }
  } catch (...) {
    unlockAppends();
    throw;
  }
  unlockAppends();
  return recno;
}

uint32_t Table::appendRun(const char* recs, uint32_t n) {
  const size_t rl = header_.recordLength;
  if (n == 0) return 0;
  if (exclusive()) {
    const uint32_t first = append(recs);
    for (uint32_t k = 1; k < n; ++k) append(recs + static_cast<size_t>(k) * rl);
    return first;
  }
  std::string bytes;
  bytes.reserve(rl * n + 1);
  bytes.append(recs, rl * n);
  return appendRun(std::move(bytes), n);
}

uint32_t Table::appendRun(std::string&& recs, uint32_t n) {
  if (n == 0) return 0;
  if (exclusive()) return appendRun(recs.data(), n);
  changed_ = true;
  unsynced_ = true;
  lockAppends();
  uint32_t first = 0;
  try {
    const uint32_t next = readCountFromFile() + 1;
    if (files_.tryLock(fd_, fs::kRecordLockBase + next, n, fs::LockKind::Write)) {
      std::string& bytes = recs;
      bytes += kEndOfFile;
      emptiedHere_ = false;
      if (files_.writeAt(fd_, recordOffset(next), bytes.data(), bytes.size()) != 0) {
        files_.unlock(fd_, fs::kRecordLockBase + next, n);
        throw Error(texts::kWrite, path_, true);
      }
      wroteUpTo(recordOffset(next) + bytes.size());
      writeCountToFile(next + n - 1);
      diskCount_ = next + n - 1;
      first = next;
    }
  } catch (...) {
    unlockAppends();
    throw;
  }
  unlockAppends();
  return first;
}

void Table::lockAppends() {
  if (appendLocked_ || appendsGated_) return;
  if (!files_.waitLock(fd_, fs::kHeaderLock, 1, fs::LockKind::Write)) throw Error(texts::kLock, path_, true);
  appendLocked_ = true;
}

void Table::unlockAppends() {
  if (holdAppends_ || !appendLocked_) return;
  files_.unlock(fd_, fs::kHeaderLock, 1);
  appendLocked_ = false;
}

void Table::holdAppends() {
  if (!exclusive()) holdAppends_ = true;
}

void Table::releaseAppends() {
  holdAppends_ = false;
  unlockAppends();
}

void Table::flushTail() {
  if (tail_.empty()) return;
  const size_t rl = header_.recordLength;
  uint32_t n = static_cast<uint32_t>(tail_.size() / rl);
  tail_ += kEndOfFile;
  emptiedHere_ = false;
  bool ok = files_.writeAt(fd_, recordOffset(diskCount_ + 1), tail_.data(), tail_.size()) == 0;
  patchBlocks(recordOffset(diskCount_ + 1), tail_.data(), tail_.size());
  tail_.pop_back();
  if (!ok) throw Error(texts::kWrite, path_, true);
  writeCountToFile(diskCount_ + n);
  diskCount_ += n;
  tail_.clear();
}

void Table::flush(bool sync) {
  releaseAppends();
  flushTail();
  if (changed_ && !today_.empty()) {
    // Only the date: in shared use the count belongs to whoever holds the header lock. A header
    // that already holds it (seen through the map, or written by this exclusive open) is left
    // alone: the write would change nothing but cost a system call and a page for the sync.
    char d[3];
    putDate(d, today_);
    const char* head = countMap_ && map_ ? map_ : nullptr;
    const bool held = head ? std::memcmp(head + 1, d, 3) == 0 : exclusive() && dateOnDisk_ == today_;
    if (!held) {
      if (files_.writeAt(fd_, 1, d, 3) != 0) throw Error(texts::kWrite, path_, true);
      dateOnDisk_ = today_;
    }
  }
  changed_ = false;
  if (!sync || !unsynced_) return;
  if (!files_.dataSync(fd_)) throw Error(texts::kWrite, path_, true);
  unsynced_ = false;
}

void Table::startWriteback() {
  if (unsynced_) files_.startWriteback(fd_);
}

bool Table::tryLockRecord(uint32_t recno) {
  if (exclusive()) return true;
  return files_.tryLock(fd_, fs::kRecordLockBase + recno, 1, fs::LockKind::Write);
}

bool Table::waitLockRecord(uint32_t recno) {
  if (exclusive()) return true;
  return files_.waitLock(fd_, fs::kRecordLockBase + recno, 1, fs::LockKind::Write);
}

void Table::unlockRecord(uint32_t recno) {
  if (!exclusive()) files_.unlock(fd_, fs::kRecordLockBase + recno, 1);
}

void Table::unlockRecords(uint32_t first, uint32_t n) {
  if (!exclusive() && n > 0) files_.unlock(fd_, fs::kRecordLockBase + first, n);
}

}  // namespace rt::dbf
