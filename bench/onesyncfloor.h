// The least a step that writes several records must make its user wait for, written apart from
// the program (plain files of its own, pread/pwrite/fdatasync, nothing of the project used): the
// after-images of every record and index page the step writes put in one write into a redo journal
// and forced to disk (one fdatasync: the step is committed), then each record and page written in
// place, not forced (a power cut would roll the journal forward; the files reach the disk later).
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace qbbench {

// The record count a DBF file's header holds (0 when it cannot be read).
inline uint32_t dbfRecordCount(const std::string& path) {
  unsigned char head[8] = {};
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const bool read = fd >= 0 && ::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head);
  if (fd >= 0) ::close(fd);
  return read ? static_cast<uint32_t>(head[4] | head[5] << 8 | head[6] << 16 | head[7] << 24) : 0;
}

// The keys an NTX file's page holds at most, from its header (1 when it cannot be read).
inline uint32_t ntxKeysPerPage(const std::string& path) {
  unsigned char head[20] = {};
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const bool read = fd >= 0 && ::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head);
  if (fd >= 0) ::close(fd);
  return read ? std::max(1u, static_cast<uint32_t>(head[18] | head[19] << 8)) : 1;
}

// One table the floor writes as the step writes it: a file of its own as large as the table's
// file, the table's header and record lengths read from its first bytes, the index files of the
// table as large as theirs.
class FloorTable {
 public:
  // Shadows the table file `path` (a DBF) and its index files `indexes`, by files under `dir`
  // named after `name`.
  FloorTable(const std::string& dir, const std::string& name, const std::string& path,
             const std::vector<std::string>& indexes) {
    const int src = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    unsigned char head[12];
    if (src < 0 || ::pread(src, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head))
      throw std::runtime_error("floor table " + path);
    ::close(src);
    count_ = static_cast<uint32_t>(head[4] | head[5] << 8 | head[6] << 16 | head[7] << 24);
    header_ = static_cast<size_t>(head[8] | head[9] << 8);
    length_ = static_cast<size_t>(head[10] | head[11] << 8);
    table_ = shadow(dir + "/FLOOR_" + name + ".DBF", path);
    for (size_t i = 0; i < indexes.size(); ++i)
      indexes_.push_back(shadow(dir + "/FLOOR_" + name + std::to_string(i) + ".NTX", indexes[i]));
  }
  ~FloorTable() {
    ::close(table_.fd);
    for (const File& f : indexes_) ::close(f.fd);
  }
  FloorTable(const FloorTable&) = delete;
  FloorTable& operator=(const FloorTable&) = delete;

  size_t recordLength() const { return length_; }
  size_t indexCount() const { return indexes_.size(); }
  // Where the next appended record goes, and where record `r` (1-based) lies.
  off_t endOffset() const { return offsetOf(count_ + 1); }
  off_t offsetOf(uint32_t r) const { return static_cast<off_t>(header_ + (r - 1) * length_); }
  uint32_t count() const { return count_; }
  void grow(uint32_t n) { count_ += n; }
  int fd() const { return table_.fd; }
  // Index `i`'s descriptor and a page of it picked by `rng` (a leaf that takes a key).
  int indexFd(size_t i) const { return indexes_[i].fd; }
  off_t pageOf(size_t i, std::mt19937& rng) const {
    const off_t pages = std::max<off_t>(2, indexes_[i].size / 1024);
    return static_cast<off_t>(1 + rng() % static_cast<uint32_t>(pages - 1)) * 1024;
  }

 private:
  struct File {
    int fd = -1;
    off_t size = 0;
  };
  static File shadow(const std::string& path, const std::string& like) {
    struct stat st {};
    if (::stat(like.c_str(), &st) != 0) throw std::runtime_error("floor " + like);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::ftruncate(fd, st.st_size) != 0) throw std::runtime_error("floor " + path);
    return {fd, st.st_size};
  }
  File table_;
  std::vector<File> indexes_;
  uint32_t count_ = 0;
  size_t header_ = 0, length_ = 0;
};

// One step's writes, as the floor makes them.
class OneSyncStep {
 public:
  explicit OneSyncStep(const std::string& journalPath) {
    journal_ = ::open(journalPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (journal_ < 0) throw std::runtime_error("floor journal");
  }
  ~OneSyncStep() { ::close(journal_); }
  OneSyncStep(const OneSyncStep&) = delete;
  OneSyncStep& operator=(const OneSyncStep&) = delete;

  // `n` new records at the end of `t`, written in one write, and its record count.
  void append(FloorTable& t, uint32_t n) {
    const std::string bytes(n * t.recordLength(), 'A');
    add(t.fd(), t.endOffset(), bytes);
    t.grow(n);
    const uint32_t count = t.count();
    add(t.fd(), 4, std::string(reinterpret_cast<const char*>(&count), 4));
  }
  // Record `r` of `t` changed in place.
  void change(FloorTable& t, uint32_t r) { add(t.fd(), t.offsetOf(r), std::string(t.recordLength(), 'C')); }
  // A page of index `i` of `t` (a leaf taking the step's keys) written whole.
  void page(FloorTable& t, size_t i, std::mt19937& rng) { add(t.indexFd(i), t.pageOf(i, rng), std::string(1024, 'P')); }

  // The step: its journal written in one write and synced, then every write in place. The wall
  // time of the whole, and of the sync alone, in seconds.
  struct Taken {
    double whole = 0, sync = 0;
  };
  Taken run() {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    std::string journal;
    for (const Write& w : writes_) journal += w.bytes;
    if (::pwrite(journal_, journal.data(), journal.size(), 0) != static_cast<ssize_t>(journal.size()))
      throw std::runtime_error("floor journal write");
    const auto synced = Clock::now();
    if (::fdatasync(journal_) != 0) throw std::runtime_error("floor journal sync");
    const auto committed = Clock::now();
    for (const Write& w : writes_)
      if (::pwrite(w.fd, w.bytes.data(), w.bytes.size(), w.at) != static_cast<ssize_t>(w.bytes.size()))
        throw std::runtime_error("floor write");
    writes_.clear();
    return {std::chrono::duration<double>(Clock::now() - start).count(),
            std::chrono::duration<double>(committed - synced).count()};
  }

 private:
  struct Write {
    int fd;
    off_t at;
    std::string bytes;
  };
  void add(int fd, off_t at, std::string bytes) { writes_.push_back({fd, at, std::move(bytes)}); }
  int journal_ = -1;
  std::vector<Write> writes_;
};

}  // namespace qbbench
