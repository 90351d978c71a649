// The sequence lock over an index's header page: its marks, its clock.
#include "runtime/ntx/sequencelock.h"

#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstring>

#include "runtime/ntx/format.h"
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

bool waitUnmarked(const unsigned char* headMap) {
  constexpr int64_t kSpinNanos = 5'000, kWaitNanos = 50'000;
  const int64_t start = steadyNanos();
  for (;;) {
    for (int i = 0; i < 64; ++i) {
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    std::atomic_thread_fence(std::memory_order_acquire);
    if (!changeUnderWay(headMap)) return true;
    int64_t spent = steadyNanos() - start;
    if (spent >= kWaitNanos) return false;
    if (spent >= kSpinNanos) ::sched_yield();
  }
}

bool versionTrusted(int64_t since, int64_t now) { return now - since < kVersionTrust; }

// The words of a header change stored one by one keep what its writes in whole pages keep: a
// reader without the lock sees the marks on before any other byte of the change and off only
// after every other one (the marks' word first when the new header carries marks, else last);
// and a writer killed between two stores leaves a header that one of the writes in whole pages
// could have left too, or one that says as much. So at most one word besides the count of
// entries changes (the version and the root, or the free page, or half the unsynced mark: the
// count, taken only for the version it names, is right or taken for none either way), and only
// while the header is marked before or after; and the pending mark comes or goes alone, as a
// roll-back must find the journal's header under it, whole.
int headerStoreOrder(const unsigned char* was, const unsigned char* now, size_t (&words)[3]) {
  static_assert(kBusyAt % kHeaderWord == 0 && kPendingAt == kBusyAt + sizeof kBusyMark, "the marks are one word");
  static_assert(kEntriesAt % kHeaderWord == 0 && kEntriesSize == kHeaderWord, "the count is one word");
  constexpr size_t kMarks = kBusyAt / kHeaderWord, kCount = kEntriesAt / kHeaderWord;
  bool marks = false, count = false;
  size_t body = 0, bodyWords = 0;
  for (size_t w = 0; w < kPageSize / kHeaderWord; ++w) {
    // The words of the key's shape and the zeros after it seldom change: one compare passes them.
    if (w == 2 && std::memcmp(was + 2 * kHeaderWord, now + 2 * kHeaderWord, (kCount - 2) * kHeaderWord) == 0) w = kCount;
    uint64_t a, b;
    std::memcpy(&a, was + w * kHeaderWord, kHeaderWord);
    std::memcpy(&b, now + w * kHeaderWord, kHeaderWord);
    if (a == b) continue;
    if (w == kMarks) marks = true;
    else if (w == kCount) count = true;
    else if (++bodyWords > 1) return -1;
    else body = w;
  }
  const bool markedNow = changeUnderWay(now);
  if ((bodyWords > 0 || count) && !markedNow && !changeUnderWay(was)) return -1;
  if (marks && std::memcmp(was + kPendingAt, now + kPendingAt, sizeof kPendingMark) != 0 && (bodyWords > 0 || count))
    return -1;
  int n = 0;
  if (marks && markedNow) words[n++] = kMarks;
  if (bodyWords > 0) words[n++] = body;
  if (count) words[n++] = kCount;
  if (marks && !markedNow) words[n++] = kMarks;
  return n;
}

}  // namespace rt::ntx
