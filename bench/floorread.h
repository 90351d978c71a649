// How the floors of the jobs over tables read: a range of a table's records straight from its file
// with pread through a buffer of 256 KB per thread, in contiguous parts on a given number of
// threads (kept from one read to the next, asleep between reads, as the jobs keep theirs), the
// calling thread reading the first part; and the least a job's opening of its tables costs (each
// file opened for reading and writing, the lock a shared open takes, the header read, and an
// index's root page). Written apart from the program's own reading: nothing of the project is
// used but the file's bytes.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qbbench {

// Where a table's records lie in its file.
struct TableFile {
  std::string path;
  size_t header = 0, length = 0;  // the bytes before the first record, and of each record
};

// Files opened as the least a shared open of a table or an index does: read and write, a read
// lock on one byte far past any data (where a shared open marks itself), the first bytes read (a
// table's header, or an index's header and then its root page); closed when destroyed.
class OpenedFiles {
 public:
  OpenedFiles() = default;
  ~OpenedFiles() {
    for (int fd : fds_) ::close(fd);
  }
  OpenedFiles(const OpenedFiles&) = delete;
  OpenedFiles& operator=(const OpenedFiles&) = delete;

  // Opens a table: its header read (at most `headerBytes`, the rest of the first read unused).
  // The file's descriptor.
  int table(const std::string& path, size_t headerBytes = 8456) {
    const int fd = open(path);
    buffer_.resize(std::max(buffer_.size(), headerBytes));
    if (::pread(fd, buffer_.data(), headerBytes, 0) < 32) throw std::runtime_error("header " + path);
    return fd;
  }
  // Opens an index: its 1 KB header read, then the root page the header names.
  int index(const std::string& path) {
    const int fd = open(path);
    std::array<char, 1024> page;
    if (::pread(fd, page.data(), page.size(), 0) != static_cast<ssize_t>(page.size())) throw std::runtime_error("header " + path);
    uint32_t root = 0;
    std::memcpy(&root, page.data() + 4, sizeof root);
    if (::pread(fd, page.data(), page.size(), root) != static_cast<ssize_t>(page.size())) throw std::runtime_error("root " + path);
    return fd;
  }
  // Opens a file with the lock alone, for a reader that reads its header itself.
  int plain(const std::string& path) { return open(path); }

 private:
  int open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("open " + path);
    fds_.push_back(fd);
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0x7FFFFFFF00000000LL;
    lock.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) throw std::runtime_error("lock " + path);
    return fd;
  }
  std::vector<int> fds_;
  std::string buffer_;
};

// Reads a range of records in parts on threads of its own.
class FloorReader {
 public:
  FloorReader() = default;
  ~FloorReader() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      stop_ = true;
      ++round_;
    }
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  FloorReader(const FloorReader&) = delete;
  FloorReader& operator=(const FloorReader&) = delete;

  // Reads records first … first + count - 1 of `table` in `parts` contiguous parts at once: each
  // (part, run, n, recno of the run's first) with every run of whole records, a part's runs in
  // order on one thread.
  void read(const TableFile& table, uint32_t first, uint32_t count, unsigned parts,
            const std::function<void(unsigned, const char*, uint32_t, uint32_t)>& each) {
    parts = std::max(1u, parts);
    const int fd = ::open(table.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("open " + table.path);
    auto part = [&](unsigned p) {
      thread_local std::string buffer;
      const size_t perRead = std::max<size_t>(1, (256 * 1024) / table.length);
      buffer.resize(perRead * table.length);
      uint32_t at = first + static_cast<uint32_t>(static_cast<uint64_t>(count) * p / parts);
      const uint32_t end = first + static_cast<uint32_t>(static_cast<uint64_t>(count) * (p + 1) / parts);
      while (at < end) {
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(perRead, end - at));
        const off_t from = static_cast<off_t>(table.header + static_cast<size_t>(at - 1) * table.length);
        if (::pread(fd, buffer.data(), n * table.length, from) != static_cast<ssize_t>(n * table.length))
          throw std::runtime_error("read " + table.path);
        each(p, buffer.data(), n, at);
        at += n;
      }
    };
    if (parts > 1) {
      std::unique_lock<std::mutex> hold(lock_);
      while (threads_.size() < parts - 1)
        threads_.emplace_back(&FloorReader::wait, this, static_cast<unsigned>(threads_.size() + 1), round_);
      job_ = [&](unsigned p) {
        try {
          part(p);
        } catch (...) {
          std::lock_guard<std::mutex> hold(errorLock_);
          if (!error_) error_ = std::current_exception();
        }
      };
      parts_ = parts;
      pending_ = parts - 1;
      ++round_;
      const std::function<void(unsigned)> here = job_;
      hold.unlock();
      work_.notify_all();
      here(0);
      hold.lock();
      done_.wait(hold, [&] { return pending_ == 0; });
      job_ = nullptr;
    } else {
      part(0);
    }
    ::close(fd);
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
  }

 private:
  void wait(unsigned part, uint64_t seen) {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      work_.wait(hold, [&] { return round_ != seen; });
      seen = round_;
      if (stop_) return;
      if (part >= parts_) continue;
      const std::function<void(unsigned)> job = job_;
      hold.unlock();
      job(part);
      hold.lock();
      if (--pending_ == 0) done_.notify_one();
    }
  }

  std::mutex lock_;
  std::condition_variable work_, done_;
  std::vector<std::thread> threads_;
  std::function<void(unsigned)> job_;
  unsigned parts_ = 0, pending_ = 0;
  uint64_t round_ = 0;
  bool stop_ = false;
  std::mutex errorLock_;
  std::exception_ptr error_;
};

}  // namespace qbbench
