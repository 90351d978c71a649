// Another process of a test: a function run in a forked copy of the test, or a program spawned without
// a shell. A function child and the test tell each other single bytes over a line between them (a
// program writes its output there); the test waits for the child with a deadline, kills it, and
// reads how it ended. A child still running when its object goes is killed and reaped, so that a
// test that stops early leaves no process behind.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace qbtest {

// The longest a test waits for a child by default: far beyond any child's work, so that only a
// child that hangs reaches it (then it is killed and the failure recorded).
inline constexpr std::chrono::milliseconds kChildDeadline = std::chrono::minutes(5);

// How a child ended.
struct Ending {
  bool exited = false;    // it exited: `code` is its exit code
  int code = -1;          // -1 when it did not exit
  int signal = 0;         // the signal that ended it, 0 when it exited
  bool timedOut = false;  // it was still running at the deadline (and was then killed)

  bool exitedWith(int c) const { return exited && code == c; }
  bool killed() const { return signal != 0; }
};

// A program to run: `argv[0]` is its path. `env` adds "NAME=value" entries to its environment (an
// empty value unsets NAME); `cwd` is the directory it runs in ("" the test's). Its standard output
// goes to `outFile`, or when that is "" to the line the test reads with Child::output(); its standard
// error goes to `errFile`, or when that is "" where the test's goes.
struct Program {
  std::vector<std::string> argv;
  std::string cwd;
  std::vector<std::string> env;
  std::string outFile;
  std::string errFile;
};

// True when `fd` has something to read (or its other end closed) within `timeout`.
inline bool readable(int fd, std::chrono::milliseconds timeout) {
  pollfd p{fd, POLLIN, 0};
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    const int n = ::poll(&p, 1, static_cast<int>(std::max<long long>(0, left.count())));
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

class Child {
 public:
  // The child's side of the line to the test.
  class Link {
   public:
    explicit Link(int fd) : fd_(fd) {}
    // Tells the test one byte.
    void tell(char c) const { (void)!::send(fd_, &c, 1, MSG_NOSIGNAL); }
    // Waits at most `timeout` for the next byte the test tells; '\0' when the test stopped telling
    // or ended first, or the time ran out.
    char heard(std::chrono::milliseconds timeout = kChildDeadline) const {
      char c = 0;
      return readable(fd_, timeout) && ::read(fd_, &c, 1) == 1 ? c : '\0';
    }
    // The descriptor of the line, for work that writes the test more than bytes.
    int fd() const { return fd_; }

   private:
    int fd_;
  };

  // Runs `work` in a forked child that exits with what it returned (its exit code). `work` takes
  // no argument or the child's Link. A fork that fails is recorded as a test failure.
  template <class Work>
    requires(std::is_invocable_v<Work&> || std::is_invocable_v<Work&, const Link&>)
  explicit Child(Work&& work) {
    if (!openLine()) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fd_);
      const Link link(childFd_);
      if constexpr (std::is_invocable_v<Work&, const Link&>) ::_exit(work(link));
      else ::_exit(work());
    }
    afterFork();
  }

  // Runs `p` (no shell); exit code 127 when it could not be started. The program is spawned, not
  // forked: the test process's pages (many, under the sanitizers) are not copied for a child that
  // only replaces them, and a test that polls another program does so many times.
  explicit Child(const Program& p) {
    std::vector<char*> args;
    for (const std::string& a : p.argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (args.size() < 2 || !openLine()) return;
    posix_spawn_file_actions_t files;
    ::posix_spawn_file_actions_init(&files);
    if (p.outFile.empty()) ::posix_spawn_file_actions_adddup2(&files, childFd_, 1);
    else ::posix_spawn_file_actions_addopen(&files, 1, p.outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!p.errFile.empty())
      ::posix_spawn_file_actions_addopen(&files, 2, p.errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!p.cwd.empty()) ::posix_spawn_file_actions_addchdir_np(&files, p.cwd.c_str());
    const std::vector<std::string> env = environmentWith(p.env);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, args[0], &files, nullptr, args.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&files);
    closeFd(childFd_);
    if (failed) {
      ending_.exited = true;
      ending_.code = 127;
    } else {
      pid_ = pid;
    }
  }

  Child(Child&& o) noexcept { *this = std::move(o); }
  Child& operator=(Child&& o) noexcept {
    if (this == &o) return *this;
    end();
    pid_ = std::exchange(o.pid_, -1);
    fd_ = std::exchange(o.fd_, -1);
    childFd_ = std::exchange(o.childFd_, -1);
    ending_ = o.ending_;
    return *this;
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { end(); }

  // True when the child was started (a fork that failed leaves none).
  bool started() const { return pid_ > 0 || ending_.exited || ending_.killed(); }

  // Tells the child one byte (what its Link::heard() returns).
  void tell(char c) {
    if (fd_ >= 0) (void)!::send(fd_, &c, 1, MSG_NOSIGNAL);
  }
  // Stops telling: the child's Link::heard() returns '\0' from then on.
  void stopTelling() {
    if (fd_ >= 0) ::shutdown(fd_, SHUT_WR);
  }

  // Waits at most `timeout` for the next byte the child tells; '\0' when it ended or stopped
  // first, or the time ran out.
  char heard(std::chrono::milliseconds timeout = kChildDeadline) {
    char c = 0;
    if (fd_ < 0 || !readable(fd_, timeout)) return '\0';
    return ::read(fd_, &c, 1) == 1 ? c : '\0';
  }

  // Everything the child writes to the test until it ends: a program's standard output, or what a
  // function child wrote on its Link's descriptor.
  std::string output() {
    std::string text;
    char buf[4096];
    for (ssize_t n; fd_ >= 0 && (n = ::read(fd_, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    return text;
  }

  // True while the child has not ended (it is reaped once it has).
  bool running() {
    if (pid_ <= 0) return false;
    int status = 0;
    const pid_t got = ::waitpid(pid_, &status, WNOHANG);
    if (got == 0) return true;
    reaped(got == pid_ ? status : -1);
    return false;
  }

  // Waits for the child's end, at most `timeout`: a child still running then is killed, and the
  // time-out recorded as a test failure.
  Ending wait(std::chrono::milliseconds timeout = kChildDeadline) {
    if (pid_ <= 0) return ending_;
    if (!endsWithin(timeout)) {
      ADD_FAILURE() << "child " << pid_ << " still running after " << timeout.count() << " ms: killed";
      ::kill(pid_, SIGKILL);
      reap();
      ending_.timedOut = true;
      return ending_;
    }
    reap();
    return ending_;
  }

  // Sends the child `signal` and waits for its end.
  Ending kill(int signal = SIGKILL) {
    if (pid_ > 0) ::kill(pid_, signal);
    return wait();
  }

  // Waits for the child's end: its exit code, or -1 (the failure recorded) when it did not exit.
  int exitCode(std::chrono::milliseconds timeout = kChildDeadline) {
    const Ending e = wait(timeout);
    EXPECT_TRUE(e.exited) << "the child did not exit (signal " << e.signal << ")";
    return e.exited ? e.code : -1;
  }

 private:
  bool openLine() {
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) {
      ADD_FAILURE() << "socketpair failed";
      return false;
    }
    fd_ = sv[0];
    childFd_ = sv[1];
    return true;
  }
  // This process's environment with `changes` ("NAME=value"; an empty value removes NAME) made.
  static std::vector<std::string> environmentWith(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (const std::string& c : changes) {
      const size_t eq = c.find('=');
      const std::string prefix = c.substr(0, eq) + "=";
      std::erase_if(env, [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
      if (eq != std::string::npos && eq + 1 < c.size()) env.push_back(c);
    }
    return env;
  }
  // After the fork: the child's end closed here (both ends when there is no child).
  void afterFork() {
    closeFd(childFd_);
    if (pid_ < 0) {
      ADD_FAILURE() << "fork failed";
      closeFd(fd_);
    }
  }
  static void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  // True when the child ends within `timeout` (it is not reaped here): its pid descriptor polled,
  // or where the kernel has none, a look every millisecond.
  bool endsWithin(std::chrono::milliseconds timeout) {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    if (pidfd >= 0) {
      const bool ended = readable(pidfd, timeout);
      ::close(pidfd);
      return ended;
    }
    for (const auto until = std::chrono::steady_clock::now() + timeout;;) {
      siginfo_t info{};
      if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0)
        return true;
      if (std::chrono::steady_clock::now() >= until) return false;
      ::usleep(1000);
    }
  }
  void reap() {
    int status = 0;
    pid_t got;
    do got = ::waitpid(pid_, &status, 0);
    while (got < 0 && errno == EINTR);
    reaped(got == pid_ ? status : -1);
  }
  void reaped(int status) {
    pid_ = -1;
    if (status != -1 && WIFEXITED(status)) {
      ending_.exited = true;
      ending_.code = WEXITSTATUS(status);
    } else if (status != -1 && WIFSIGNALED(status)) {
      ending_.signal = WTERMSIG(status);
    }
  }
  void end() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      reap();
    }
    closeFd(fd_);
    closeFd(childFd_);
  }

  pid_t pid_ = -1;
  int fd_ = -1;       // the test's end of the line to the child
  int childFd_ = -1;  // the child's end, closed here after the fork
  Ending ending_;
};

// Runs work(1, line) … work(n, line) in `n` child processes (terminals 1 to n), tells each 'g'
// once all are started (a child that waits for it with line.heard() after its set-up starts its
// work together with the others) and waits for them all: how each ended, in that order.
inline std::vector<Ending> atOnce(int n, const std::function<int(int, const Child::Link&)>& work) {
  std::vector<Child> children;
  children.reserve(static_cast<size_t>(n));
  for (int k = 1; k <= n; ++k)
    children.emplace_back([&work, k](const Child::Link& line) { return work(k, line); });
  for (Child& c : children) c.tell('g');
  std::vector<Ending> endings;
  for (Child& c : children) endings.push_back(c.wait());
  return endings;
}

// Runs work(1) … work(n) in `n` child processes at once (terminals 1 to n) and waits for them
// all: how each ended, in that order.
inline std::vector<Ending> atOnce(int n, const std::function<int(int)>& work) {
  return atOnce(n, [&work](int k, const Child::Link&) { return work(k); });
}

}  // namespace qbtest
