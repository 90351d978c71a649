// A table's records read in contiguous parts on a few threads, kept from one scan to the next.
#include "runtime/dbf/partscan.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace rt::dbf {
namespace {

constexpr uint64_t kBytesPerPart = 1 << 20;
constexpr unsigned kMostParts = 4;
constexpr size_t kReadBytes = 256 * 1024;

// The threads of the parts after the first, started by the first scan that needs them and then
// asleep on a condition variable until the next scan: starting a thread costs more than reading a
// megabyte. A waiting thread takes no processor time; a thread that wakes late takes fewer parts
// (see readInParts). One scan at a time has them; another one at the same time starts threads of
// its own.
class Workers {
 public:
  // The workers of this process, or nullptr when another scan has them (a child process of a fork
  // gets workers of its own).
  static Workers* take() {
    static std::mutex made;
    static Workers* workers = nullptr;
    std::lock_guard<std::mutex> hold(made);
    if (!workers || workers->pid_ != ::getpid()) workers = new Workers;  // the parent's are not here
    return workers->busy_.try_lock() ? workers : nullptr;
  }
  // Runs job(0) here and job(1) … job(n) on the workers (started as needed) that wake while job(0)
  // runs, and returns when those have ended: a worker that wakes later runs nothing of this round,
  // so that job(0) must leave no work to the others (it does what none of them began). False, with
  // nothing run, when no thread could be started. Then gives the workers back. `job` throws nothing.
  bool run(unsigned n, const std::function<void(unsigned)>& job) {
    std::unique_lock<std::mutex> hold(lock_);
    const bool started = start(n);
    if (started) {
      job_ = &job;
      parts_ = n;
      open_ = true;
      ++round_;
      hold.unlock();
      work_.notify_all();
      job(0);
      hold.lock();
      open_ = false;  // a worker still asleep on a busy machine is not waited for
      done_.wait(hold, [&] { return running_ == 0; });
      job_ = nullptr;
    }
    hold.unlock();
    busy_.unlock();
    return started;
  }
  // Gets n workers started (asleep until a scan), then gives the workers back.
  void ready(unsigned n) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      start(n);
    }
    busy_.unlock();
  }

 private:
  Workers() : pid_(::getpid()) {}
  // At least n threads (under lock_); false when one could not be started.
  bool start(unsigned n) {
    try {
      while (threads_ < n) {
        std::thread(&Workers::wait, this, threads_ + 1, round_).detach();
        ++threads_;
      }
    } catch (...) {
      return false;
    }
    return true;
  }
  // Worker `part`: asleep until a round after `seen`, then runs its part of it when it has one and
  // the round's job(0) has not ended yet.
  void wait(unsigned part, uint64_t seen) {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      work_.wait(hold, [&] { return round_ != seen; });
      seen = round_;
      if (part > parts_ || !open_) continue;
      const std::function<void(unsigned)>& job = *job_;
      ++running_;
      hold.unlock();
      job(part);
      hold.lock();
      if (--running_ == 0) done_.notify_one();
    }
  }

  const pid_t pid_;
  std::mutex busy_;  // held by the scan that has the workers
  std::mutex lock_;
  std::condition_variable work_, done_;
  unsigned threads_ = 0, parts_ = 0;
  bool open_ = false;     // the round's job(0) still running: a worker waking may join it
  unsigned running_ = 0;  // the workers running their part of the round
  uint64_t round_ = 0;    // under lock_
  const std::function<void(unsigned)>* job_ = nullptr;
};

// The threads a scan runs on: as many as the processors the process may run on, never more than
// kMostParts.
unsigned mostThreads() {
  static const unsigned processors = std::thread::hardware_concurrency();  // read from a file
  unsigned threads = processors;
  cpu_set_t allowed;
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) threads = std::min(threads, static_cast<unsigned>(CPU_COUNT(&allowed)));
  return std::max(1u, std::min(threads, kMostParts));
}

}  // namespace

unsigned scanParts(uint32_t records, size_t recordLength) {
  const uint64_t parts = static_cast<uint64_t>(records) * recordLength / kBytesPerPart;
  if (parts <= 1) return 1;  // one part whatever the processors: no need to ask for them
  return static_cast<unsigned>(std::min<uint64_t>(mostThreads(), parts));
}

void readyParts(unsigned parts) {
  if (parts <= 1) return;
  const unsigned threads = std::min(parts, mostThreads());
  if (threads <= 1) return;
  if (Workers* workers = Workers::take()) workers->ready(threads - 1);
}

void readInParts(Table& table, uint32_t count, unsigned parts, std::vector<std::string>& buffers,
                 const std::function<void(unsigned part, const char* records, uint32_t n)>& run) {
  readInParts(table, 1, count, parts, buffers, run);
}

void readInParts(Table& table, uint32_t from, uint32_t count, unsigned parts, std::vector<std::string>& buffers,
                 const std::function<void(unsigned part, const char* records, uint32_t n)>& run,
                 const std::function<void()>& beside) {
  if (beside && table.exclusive()) {  // one thread reads it: the work beside first
    beside();
    readInParts(table, from, count, parts, buffers, run);
    return;
  }
  if (table.exclusive()) parts = 1;  // its reads go through caches of its own
  parts = std::max(1u, std::min(parts, std::max(count, 1u)));
  // the reading threads, and one more first busy with the work beside: the last, so that the
  // calling thread reads at once (the first part) while another wakes for that work
  const unsigned readers = std::min(parts, mostThreads());
  const unsigned threads = beside ? readers + 1 : readers;
  const unsigned besideThread = threads - 1;
  if (buffers.size() < threads) buffers.resize(threads);
  const size_t rl = table.recordLength();
  const uint32_t perRead = static_cast<uint32_t>(std::max<size_t>(1, kReadBytes / rl));
  std::atomic<bool> failed{false};
  std::exception_ptr error;
  std::mutex errorLock;
  auto part = [&](unsigned p, std::string& buffer) {
    // records first … end - 1, the parts as even as whole records allow
    const uint32_t first = from + static_cast<uint32_t>(static_cast<uint64_t>(count) * p / parts);
    const uint32_t end = from + static_cast<uint32_t>(static_cast<uint64_t>(count) * (p + 1) / parts);
    try {
      for (uint32_t at = first; at < end && !failed.load(std::memory_order_relaxed); at += perRead) {
        const uint32_t n = std::min(perRead, end - at);
        if (buffer.size() < rl * n) buffer.resize(rl * n);
        table.readRun(at, n, buffer.data());
        run(p, buffer.data(), n);
      }
    } catch (...) {
      std::lock_guard<std::mutex> hold(errorLock);
      if (!error) error = std::current_exception();
      failed = true;
    }
  };
  // The calling thread reads the first part at once; each thread then takes the next part not yet
  // taken until none is left: a thread that starts late or runs slow takes fewer. The work beside
  // is taken by its thread, or by the calling thread once the parts are all taken when that thread
  // has not begun it (on a busy machine it may not have woken yet): never waited for in vain.
  std::atomic<unsigned> next{1};
  std::atomic<bool> besideTaken{false};
  std::exception_ptr besideError;
  auto doBeside = [&] {
    if (besideTaken.exchange(true, std::memory_order_acq_rel)) return;
    try {
      beside();
    } catch (...) {
      besideError = std::current_exception();
    }
  };
  auto take = [&](unsigned thread) {
    if (thread == 0) part(0, buffers[0]);
    if (beside && thread == besideThread) doBeside();
    for (unsigned p; (p = next.fetch_add(1, std::memory_order_relaxed)) < parts;) part(p, buffers[thread]);
    if (beside && thread == 0) doBeside();
  };
  auto rethrow = [&] {
    if (besideError) std::rethrow_exception(besideError);
    if (error) std::rethrow_exception(error);
  };
  if (threads > 1) {
    if (Workers* workers = Workers::take()) {
      if (workers->run(threads - 1, take)) {
        rethrow();
        return;
      }
    }
  }
  std::vector<std::thread> started;
  started.reserve(threads - 1);
  try {
    for (unsigned t = 1; t < threads; ++t) started.emplace_back(take, t);
  } catch (...) {
    // no thread to be had: the parts left are read here
  }
  take(0);  // the work beside too, when its thread could not be started
  for (std::thread& t : started) t.join();
  rethrow();
}

}  // namespace rt::dbf
