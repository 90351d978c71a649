// The file system the benchmarks hand the program: the machine's own, with its data syncs counted
// and timed (what an operation spends waiting for the disk), its requests for record and index
// locks counted, and the machine's boot told as a benchmark wants it (the first start after a
// power cut).
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "runtime/fs/filesystem.h"

namespace qbbench {

class BenchDisk : public rt::fs::FileSystemWrapper {
 public:
  BenchDisk() : rt::fs::FileSystemWrapper(rt::fs::localDisk()) {}
  // Data syncs so far, and the time spent inside them in nanoseconds.
  uint64_t syncs() const { return syncs_.load(std::memory_order_relaxed); }
  uint64_t syncNanos() const { return nanos_.load(std::memory_order_relaxed); }
  // Requests for record locks (from kRecordLockBase on) and for the index lock (kIndexLock) so far,
  // granted or not.
  uint64_t recordLockRequests() const { return recordLocks_.load(std::memory_order_relaxed); }
  uint64_t indexLockRequests() const { return indexLocks_.load(std::memory_order_relaxed); }
  // The boot the program is to see (nullopt: the machine's own).
  std::optional<std::string> boot;

  std::string bootIdentity() override { return boot ? *boot : base().bootIdentity(); }

  bool dataSync(int fd) override {
    syncs_.fetch_add(1, std::memory_order_relaxed);
    const auto start = std::chrono::steady_clock::now();
    const bool done = base().dataSync(fd);
    nanos_.fetch_add(static_cast<uint64_t>(
                         std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                             .count()),
                     std::memory_order_relaxed);
    return done;
  }

  bool tryLock(int fd, off_t offset, off_t length, rt::fs::LockKind kind) override {
    countLock(offset);
    return base().tryLock(fd, offset, length, kind);
  }
  bool waitLock(int fd, off_t offset, off_t length, rt::fs::LockKind kind) override {
    countLock(offset);
    return base().waitLock(fd, offset, length, kind);
  }

 private:
  void countLock(off_t offset) {
    if (offset >= rt::fs::kRecordLockBase) recordLocks_.fetch_add(1, std::memory_order_relaxed);
    else if (offset == rt::fs::kIndexLock) indexLocks_.fetch_add(1, std::memory_order_relaxed);
  }

  std::atomic<uint64_t> syncs_{0};
  std::atomic<uint64_t> nanos_{0};
  std::atomic<uint64_t> recordLocks_{0};
  std::atomic<uint64_t> indexLocks_{0};
};

// The benchmarks' disk (one per process).
inline BenchDisk& disk() {
  static BenchDisk d;
  return d;
}

}  // namespace qbbench
