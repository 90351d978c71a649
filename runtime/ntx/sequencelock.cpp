// The sequence lock over an index's header page: its marks, its clock.
#include "runtime/ntx/sequencelock.h"

#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstring>

#include "runtime/ntx/journal.h"

namespace rt::ntx {

namespace {

constexpr int64_t kVersionTrust = 5'000'000;  // nanoseconds

int64_t steadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

bool marked(const unsigned char* header, size_t at, const char (&mark)[4]) {
  return std::memcmp(header + at, mark, sizeof mark) == 0;
}

bool changeUnderWay(const unsigned char* header) {
  return marked(header, kPendingAt, kPendingMark) || marked(header, kBusyAt, kBusyMark);
}

// Spins 64 pause hints at a time, then looks at the header; once 5 µs have gone by it also yields
// the processor, and gives up false once 50 µs have passed, e.g. a writer killed with its marks
// left on.
bool waitUnmarked(const unsigned char* headMap) {
  constexpr int64_t kSpinNanos = 5'000, kWaitNanos = 50'000;
  const int64_t start = steadyNanos();
  for (;;) {
    for (int i = 0; i < 64; ++i) {
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    // The fence keeps the compiler from reusing an earlier read of the mapped header, so each
    // round reads it anew.
    std::atomic_thread_fence(std::memory_order_acquire);
    if (!changeUnderWay(headMap)) return true;
    int64_t spent = steadyNanos() - start;
    if (spent >= kWaitNanos) return false;
    if (spent >= kSpinNanos) ::sched_yield();
  }
}

// Strict: bytes seen at 0 and again at exactly 5,000,000 are not trusted.
bool versionTrusted(int64_t since, int64_t now) { return now - since < kVersionTrust; }

}  // namespace rt::ntx
