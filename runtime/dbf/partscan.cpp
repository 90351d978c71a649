// A table's records read in contiguous parts on a few threads, kept from one scan to the next.
#include "runtime/dbf/partscan.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include "runtime/fs/sidebyside.h"

namespace rt::dbf {
namespace {

constexpr uint64_t kBytesPerPart = 1 << 20;
constexpr unsigned kMostParts = 4;
constexpr size_t kReadBytes = 256 * 1024;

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

unsigned startedThreads() { return rt::fs::keptThreads(); }

void readyParts(unsigned parts) {
  if (parts <= 1) return;
  const unsigned threads = std::min(parts, mostThreads());
  if (threads <= 1) return;
  fs::readyKeptThreads(threads);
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
  // taken until none is left: a thread that starts late or runs slow takes fewer.
  std::atomic<unsigned> next{1};
  std::exception_ptr besideError;
  bool besideDone = false;
  auto doBeside = [&] {
    besideDone = true;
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
  };
  auto rethrow = [&] {
    if (besideError) std::rethrow_exception(besideError);
    if (error) std::rethrow_exception(error);
  };
  if (threads > 1) {
    // on the threads kept from one scan to the next (starting a thread costs more than reading a
    // megabyte); a scan that finds them busy starts threads of its own
    if (fs::runOnKeptThreads(threads, take)) {
      rethrow();
      return;
    }
  }
  std::vector<std::thread> started;
  started.reserve(threads - 1);
  try {
    for (unsigned t = 1; t < threads; ++t) started.emplace_back(take, t);
  } catch (...) {
    // no thread to be had: the parts left are read here
  }
  take(0);
  for (std::thread& t : started) t.join();
  // the thread of the work beside could not be started: it is done here, the parts all read
  if (beside && !besideDone) doBeside();
  rethrow();
}

}  // namespace rt::dbf
