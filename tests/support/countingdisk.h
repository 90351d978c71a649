// The machine's own file system with what an operation costs in waits counted: its data syncs
// (and the time spent inside them) and its requests for record and index locks. The base of the
// tests' disk (testdisk.h) and of the benchmarks' (bench/benchdisk.h); it includes nothing but the
// runtime's file system, so that both can build on it.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>

#include "runtime/fs/filesystem.h"

namespace qbtest {

class CountingDisk : public rt::fs::FileSystemWrapper {
 public:
  CountingDisk() : rt::fs::FileSystemWrapper(rt::fs::localDisk()) {}

  // Data syncs so far, and the time spent inside them in nanoseconds.
  uint64_t syncs() const { return syncs_.load(std::memory_order_relaxed); }
  uint64_t syncNanos() const { return syncNanos_.load(std::memory_order_relaxed); }
  // Requests for record locks (from kRecordLockBase on) and for the index lock (kIndexLock) so far,
  // granted or not.
  uint64_t recordLockRequests() const { return recordLocks_.load(std::memory_order_relaxed); }
  uint64_t indexLockRequests() const { return indexLocks_.load(std::memory_order_relaxed); }
  // Requests for a table's header (append) lock (kHeaderLock) so far.
  uint64_t headerLockRequests() const { return headerLocks_.load(std::memory_order_relaxed); }

  bool dataSync(int fd) override {
    countSync();
    return timedSync(fd);
  }
  bool dataSyncUnasked(int fd) override {
    countSync();
    return timedSync(fd, false);
  }
  bool tryLock(int fd, off_t offset, off_t length, rt::fs::LockKind kind) override {
    countLock(offset);
    return base().tryLock(fd, offset, length, kind);
  }
  bool waitLock(int fd, off_t offset, off_t length, rt::fs::LockKind kind) override {
    countLock(offset);
    return base().waitLock(fd, offset, length, kind);
  }

 protected:
  // For a disk that does more at a sync: the sync counted, then the machine's sync timed.
  void countSync() { syncs_.fetch_add(1, std::memory_order_relaxed); }
  bool timedSync(int fd, bool asked = true) {
    const auto start = std::chrono::steady_clock::now();
    const bool done = asked ? base().dataSync(fd) : base().dataSyncUnasked(fd);
    syncNanos_.fetch_add(static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                   std::chrono::steady_clock::now() - start)
                                                   .count()),
                         std::memory_order_relaxed);
    return done;
  }

 private:
  void countLock(off_t offset) {
    if (offset >= rt::fs::kRecordLockBase) recordLocks_.fetch_add(1, std::memory_order_relaxed);
    else if (offset == rt::fs::kIndexLock) indexLocks_.fetch_add(1, std::memory_order_relaxed);
    else if (offset == rt::fs::kHeaderLock) headerLocks_.fetch_add(1, std::memory_order_relaxed);
  }

  std::atomic<uint64_t> syncs_{0};
  std::atomic<uint64_t> syncNanos_{0};
  std::atomic<uint64_t> recordLocks_{0};
  std::atomic<uint64_t> indexLocks_{0};
  std::atomic<uint64_t> headerLocks_{0};
};

}  // namespace qbtest
