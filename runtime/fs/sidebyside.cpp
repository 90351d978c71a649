// The threads kept for the process, asleep between the jobs they run side by side.
#include "runtime/fs/sidebyside.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace rt::fs {
namespace {

// The kept threads, asleep on a condition variable between jobs. One job at a time has them.
class Kept {
 public:
  // The threads of this process (made anew in a child of a fork, where the parent's are not).
  static Kept& ofProcess() {
    std::lock_guard<std::mutex> hold(made());
    Kept*& kept = current();
    if (!kept || kept->pid_ != ::getpid()) kept = new Kept;  // never freed: its threads live on
    return *kept;
  }
  // The threads this process has started (none yet made, or only the parent's of a fork: 0).
  static unsigned started() {
    std::lock_guard<std::mutex> hold(made());
    Kept* kept = current();
    if (!kept || kept->pid_ != ::getpid()) return 0;
    std::lock_guard<std::mutex> counted(kept->lock_);
    return kept->threads_;
  }

  // False, with nothing run, when another job has the threads or they cannot be had.
  bool run(unsigned n, const std::function<void(unsigned)>& part) {
    if (busy_.exchange(true, std::memory_order_acquire)) return false;
    struct GiveBack {
      std::atomic<bool>& busy;
      ~GiveBack() { busy.store(false, std::memory_order_release); }
    } given{busy_};
    std::unique_lock<std::mutex> hold(lock_);
    if (!start(n - 1)) return false;
    part_ = &part;
    parts_ = n;
    next_ = 1;
    pending_ = n - 1;
    hold.unlock();
    for (unsigned i = 1; i < n; ++i) work_.notify_one();  // as many woken as there are parts
    part(0);
    hold.lock();
    done_.wait(hold, [&] { return pending_ == 0; });
    part_ = nullptr;
    return true;
  }
  // At least n - 1 threads started, unless another job has them.
  void ready(unsigned n) {
    if (n <= 1 || busy_.exchange(true, std::memory_order_acquire)) return;
    {
      std::lock_guard<std::mutex> hold(lock_);
      start(n - 1);
    }
    busy_.store(false, std::memory_order_release);
  }

 private:
  Kept() : pid_(::getpid()) {}
  static std::mutex& made() {
    static std::mutex m;
    return m;
  }
  static Kept*& current() {
    static Kept* kept = nullptr;
    return kept;
  }
  // At least n threads (under lock_); false when one could not be started. They block every
  // signal, so that a signal sent to the process still reaches the thread it reached before (a
  // lock wait lets its own wake-up through while it waits).
  bool start(unsigned n) {
    if (threads_ >= n) return true;
    sigset_t all, before;
    sigfillset(&all);
    for (int fault : {SIGBUS, SIGFPE, SIGILL, SIGSEGV}) sigdelset(&all, fault);  // a fault is its own thread's
    pthread_sigmask(SIG_SETMASK, &all, &before);
    bool started = true;
    try {
      while (threads_ < n) {
        std::thread(&Kept::wait, this).detach();
        ++threads_;
      }
    } catch (...) {
      started = false;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return started;
  }
  // A kept thread: asleep until a part of a job is left unclaimed, then claims it and runs it.
  void wait() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      work_.wait(hold, [&] { return next_ < parts_; });
      const unsigned index = next_++;
      const std::function<void(unsigned)>& part = *part_;
      hold.unlock();
      part(index);
      hold.lock();
      if (--pending_ == 0) done_.notify_one();
    }
  }

  const pid_t pid_;
  std::atomic<bool> busy_{false};  // a job has the threads
  std::mutex lock_;
  std::condition_variable work_, done_;
  // under lock_: the threads, the parts of the job under way, the next part not yet claimed, and
  // the parts claimed by kept threads not yet ended
  unsigned threads_ = 0, parts_ = 0, next_ = 0, pending_ = 0;
  const std::function<void(unsigned)>* part_ = nullptr;
};

}  // namespace

bool runOnKeptThreads(unsigned n, const std::function<void(unsigned)>& part) {
  if (n <= 1) {
    if (n == 1) part(0);
    return true;
  }
  return Kept::ofProcess().run(n, part);
}

void readyKeptThreads(unsigned n) {
  if (n > 1) Kept::ofProcess().ready(n);
}

unsigned keptThreads() { return Kept::started(); }

}  // namespace rt::fs
