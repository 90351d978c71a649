// A printer port that feeds a spooler command (such as `lp`) through a pipe. A spooler that exits
// early makes later writes fail with an error result; it never kills the program with SIGPIPE.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "runtime/printer/port.h"

extern char** environ;

namespace rt::printer {
namespace {

// Blocks SIGPIPE for the current thread while alive; a SIGPIPE raised meanwhile is consumed.
class SigpipeGuard {
 public:
  SigpipeGuard() {
    sigemptyset(&pipeSet_);
    sigaddset(&pipeSet_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipeSet_, &old_);
  }
  ~SigpipeGuard() {
    if (!wasPending_) {
      timespec zero{0, 0};
      while (sigtimedwait(&pipeSet_, nullptr, &zero) > 0) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }

 private:
  sigset_t pipeSet_;
  sigset_t old_;
  bool wasPending_ = false;
};

class PipePort : public Port {
 public:
  PipePort(int fd, pid_t pid) : fd_(fd), pid_(pid) {}
  ~PipePort() override { close(); }

  bool write(std::string_view bytes) override {
    if (fd_ < 0) return false;
    SigpipeGuard guard;
    // A pipe is no file of the program's: its bytes go out with plain writes.
    for (size_t sent = 0; sent < bytes.size();) {
      const ssize_t n = ::write(fd_, bytes.data() + sent, bytes.size() - sent);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        failed_ = true;
        return false;
      }
      sent += static_cast<size_t>(n);
    }
    return true;
  }

  bool close() override {
    if (pid_ <= 0) return !failed_;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    int status = 0;
    pid_t r;
    do {
      r = ::waitpid(pid_, &status, 0);
    } while (r < 0 && errno == EINTR);
    pid_ = -1;
    bool ok = r > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok) failed_ = true;
    return !failed_;
  }

 private:
  int fd_;
  pid_t pid_;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<Port> openPipePort(const std::string& command) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return nullptr;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t pid = -1;
  int rc = posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[0]);
  if (rc != 0) {
    ::close(fds[1]);
    return nullptr;
  }
  return std::make_unique<PipePort>(fds[1], pid);
}

}  // namespace rt::printer
