// The syncs alone, the yardstick of what a job that forces its writes to disk cannot do without:
// as many data syncs as the job made, each of a file of its own in the same directory just grown
// by one record (the least a sync of a changed table costs), in turn.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace qbbench {

// `count` files of their own, each grown by one record and synced, in turn.
class BareSyncs {
 public:
  explicit BareSyncs(const std::string& dir) : dir_(dir) {}
  ~BareSyncs() {
    for (int fd : fds_) ::close(fd);
  }
  BareSyncs(const BareSyncs&) = delete;
  BareSyncs& operator=(const BareSyncs&) = delete;
  // Microseconds the syncs took.
  double run(size_t count) {
    while (fds_.size() < count) {
      const std::string path = dir_ + "/SYNC" + std::to_string(fds_.size()) + ".BIN";
      const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0) throw std::runtime_error("sync file");
      fds_.push_back(fd);
    }
    const std::string record(64, 'x');
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < count; ++i) {
      if (::pwrite(fds_[i], record.data(), record.size(), static_cast<off_t>(grown_ * record.size())) < 0 ||
          ::fdatasync(fds_[i]) != 0)
        throw std::runtime_error("sync file");
    }
    ++grown_;
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  }

 private:
  std::string dir_;
  std::vector<int> fds_;
  uint64_t grown_ = 0;
};

}  // namespace qbbench
