// A table's records read in contiguous parts on threads of their own.
#include "runtime/dbf/partscan.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

namespace rt::dbf {
namespace {

constexpr uint64_t kBytesPerPart = 1 << 20;
constexpr unsigned kMostParts = 4;
constexpr size_t kReadBytes = 256 * 1024;

}  // namespace

unsigned scanParts(uint32_t records, size_t recordLength) {
  unsigned threads = std::thread::hardware_concurrency();
  cpu_set_t allowed;
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) threads = std::min(threads, static_cast<unsigned>(CPU_COUNT(&allowed)));
  threads = std::max(1u, std::min(threads, kMostParts));
  const uint64_t parts = static_cast<uint64_t>(records) * recordLength / kBytesPerPart;
  return static_cast<unsigned>(std::max<uint64_t>(1, std::min<uint64_t>(threads, parts)));
}

void readInParts(Table& table, uint32_t count, unsigned parts, std::vector<std::string>& buffers,
                 const std::function<void(unsigned part, const char* records, uint32_t n)>& run) {
  if (table.exclusive()) parts = 1;  // its reads go through caches of its own
  parts = std::max(1u, std::min(parts, std::max(count, 1u)));
  if (buffers.size() < parts) buffers.resize(parts);
  const size_t rl = table.recordLength();
  const uint32_t perRead = static_cast<uint32_t>(std::max<size_t>(1, kReadBytes / rl));
  std::atomic<bool> failed{false};
  std::exception_ptr error;
  std::mutex errorLock;
  auto part = [&](unsigned p) {
    // records first … end - 1, the parts as even as whole records allow
    const uint32_t first = 1 + static_cast<uint32_t>(static_cast<uint64_t>(count) * p / parts);
    const uint32_t end = 1 + static_cast<uint32_t>(static_cast<uint64_t>(count) * (p + 1) / parts);
    std::string& buffer = buffers[p];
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
  std::vector<std::thread> threads;
  threads.reserve(parts - 1);
  try {
    for (unsigned p = 1; p < parts; ++p) threads.emplace_back(part, p);
  } catch (...) {
    // no thread to be had: the parts not started are read here
    for (unsigned p = static_cast<unsigned>(threads.size()) + 1; p < parts; ++p) part(p);
  }
  part(0);
  for (std::thread& t : threads) t.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace rt::dbf
