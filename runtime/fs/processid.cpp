// The process id kept from its first look.
#include "runtime/fs/processid.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>

namespace rt::fs {

namespace {

std::atomic<pid_t> kept{0};

void forgetInChild() { kept.store(0, std::memory_order_relaxed); }

}  // namespace

pid_t processId() {
  if (const pid_t p = kept.load(std::memory_order_relaxed); p != 0) return p;
  // Registered before the first id is kept, so that no child made after it keeps its parent's.
  static const bool forgotten = ::pthread_atfork(nullptr, nullptr, forgetInChild) == 0;
  const pid_t p = ::getpid();
  if (forgotten) kept.store(p, std::memory_order_relaxed);
  return p;
}

}  // namespace rt::fs
