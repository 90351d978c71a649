// Lock waits asleep in the kernel, woken by the lock's release, the notice's time or the bound.
//
// The waiting thread's own timer (timer_create, delivered to that thread alone) sends it a signal
// whose handler does nothing and is installed without SA_RESTART, so that the queued F_OFD_SETLKW
// returns EINTR. A signal may come just before the request enters the kernel, where it would be
// lost; so once due the timer repeats every few milliseconds until it is disarmed, and the next one
// interrupts the request. Before its first expiry the timer sends nothing: a wait shorter than a
// second is one request and one wake-up. The timer is disarmed before the notice is told, so that
// the screen's writes are never interrupted.
#include "runtime/fs/lockwaiter.h"

#include "runtime/fs/lockrequest.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace rt::fs {
namespace {

constexpr auto kNoticeAfter = std::chrono::seconds(1);
constexpr auto kRepeat = std::chrono::milliseconds(5);  // once due, until disarmed
constexpr auto kPollPause = std::chrono::milliseconds(10);  // only without a timer

void onWake(int) {}

int wakeSignal() {
  static const int signal = [] {
    const int s = SIGRTMIN + 4;
    struct sigaction action {};
    action.sa_handler = onWake;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: the interrupted request returns EINTR
    sigaction(s, &action, nullptr);
    return s;
  }();
  return signal;
}

timespec toTimespec(std::chrono::nanoseconds t) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(t.count() / 1000000000);
  ts.tv_nsec = static_cast<long>(t.count() % 1000000000);
  return ts;
}

// The waiting thread's timer, its signal let through while it lives.
class WakeTimer {
 public:
  WakeTimer() {
    const int signal = wakeSignal();
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    pthread_sigmask(SIG_UNBLOCK, &set, &saved_);
    struct sigevent event {};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = signal;
    event._sigev_un._tid = gettid();  // sigev_notify_thread_id, which older C libraries do not name
    made_ = timer_create(CLOCK_MONOTONIC, &event, &timer_) == 0;
  }
  ~WakeTimer() {
    if (made_) {
      disarm();
      timer_delete(timer_);
    }
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
  }
  WakeTimer(const WakeTimer&) = delete;
  WakeTimer& operator=(const WakeTimer&) = delete;
  bool made() const { return made_; }
  // Fires at `when` (the steady clock is CLOCK_MONOTONIC), then every kRepeat.
  void at(LockWaiter::Clock::time_point when) {
    itimerspec firing{};
    firing.it_value = toTimespec(std::max(when.time_since_epoch(), std::chrono::nanoseconds(1)));
    firing.it_interval = toTimespec(kRepeat);
    timer_settime(timer_, TIMER_ABSTIME, &firing, nullptr);
  }
  void disarm() {
    itimerspec stopped{};
    timer_settime(timer_, 0, &stopped, nullptr);
  }

 private:
  timer_t timer_{};
  sigset_t saved_{};
  bool made_ = false;
};

}  // namespace

LockWaiter::LockWaiter() : start_(Clock::now()) {}

LockWaiter::~LockWaiter() {
  if (told_) {
    if (const LockWaitNotice notice = lockWaitNotice()) notice(false);
  }
}

void LockWaiter::tell() {
  told_ = true;
  if (const LockWaitNotice notice = lockWaitNotice()) notice(true);
}

Waited LockWaiter::wait(int fd, off_t offset, off_t length, LockKind kind, std::optional<Clock::time_point> deadline) {
  if (tryLock(fd, offset, length, kind)) return Waited::Granted;
  if (errno != EAGAIN && errno != EACCES) return Waited::Failed;
  const Clock::time_point noticeAt = start_ + kNoticeAfter;
  auto wakeAt = [&]() -> std::optional<Clock::time_point> {
    if (!told_) return deadline ? std::min(*deadline, noticeAt) : noticeAt;
    return deadline;
  };
  struct flock fl = lockRequest(offset, length, lockType(kind));
  WakeTimer timer;
  if (timer.made() && wakeAt()) timer.at(*wakeAt());
  for (;;) {
    if (timer.made()) {
      if (fcntl(fd, F_OFD_SETLKW, &fl) == 0) return Waited::Granted;
      if (errno != EINTR) return Waited::Failed;
    } else {
      // no timer to be had (the limit of pending signals): asked again after a pause
      if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return Waited::Granted;
      if (errno != EAGAIN && errno != EACCES && errno != EINTR) return Waited::Failed;
      std::this_thread::sleep_for(kPollPause);
    }
    const Clock::time_point now = Clock::now();
    if (deadline && now >= *deadline) return Waited::TimedOut;
    if (!told_ && now >= noticeAt) {
      if (timer.made()) timer.disarm();
      tell();
      if (timer.made() && wakeAt()) timer.at(*wakeAt());
    }
  }
}

bool waitLock(int fd, off_t offset, off_t length, LockKind kind) {
  LockWaiter waiter;
  return waiter.wait(fd, offset, length, kind) == Waited::Granted;
}

}  // namespace rt::fs
