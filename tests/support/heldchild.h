// Another process that does one thing, tells its answer and then stays as it is (its files as it
// left them) until the object goes: the second program of the two-process tests.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace qbtest {

class HeldChild {
 public:
  // What the child's work calls with its one-character answer: it never returns, the child waits
  // there until the object goes and then ends as it is, so all the work holds stays held till then.
  using Answer = std::function<void(char)>;

  // Runs `work` in a forked child; answer() is what it answered, 0 when it never did.
  explicit HeldChild(const std::function<void(const Answer&)>& work) {
    if (::pipe(ready_) != 0 || ::pipe(done_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      work([this](char c) {
        (void)!::write(ready_[1], &c, 1);
        (void)!::read(done_[0], &c, 1);
        ::_exit(0);
      });
      ::_exit(0);
    }
    char c = 0;
    if (::read(ready_[0], &c, 1) == 1) answer_ = c;
  }
  ~HeldChild() {
    if (pid_ <= 0) return;
    char c = 'x';
    (void)!::write(done_[1], &c, 1);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    for (int fd : {ready_[0], ready_[1], done_[0], done_[1]}) ::close(fd);
  }
  HeldChild(const HeldChild&) = delete;
  HeldChild& operator=(const HeldChild&) = delete;

  char answer() const { return answer_; }

 private:
  int ready_[2] = {-1, -1};
  int done_[2] = {-1, -1};
  pid_t pid_ = -1;
  char answer_ = 0;
};

}  // namespace qbtest
