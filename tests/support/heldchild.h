// Another process that does one thing, tells its answer and then stays as it is (its files as it
// left them) until the object goes: the second program of the two-process tests.
#pragma once
#include <unistd.h>

#include <functional>

#include "tests/support/child.h"

namespace qbtest {

class HeldChild {
 public:
  // What the child's work calls with its one-character answer: it never returns, the child waits
  // there until the object goes and then ends as it is, so all the work holds stays held till then.
  using Answer = std::function<void(char)>;

  // Runs `work` in a forked child; answer() is what it answered, 0 when it never did.
  explicit HeldChild(const std::function<void(const Answer&)>& work)
      : child_([&](const Child::Link& line) {
          work([&line](char c) {
            line.tell(c);
            line.heard();
            ::_exit(0);
          });
          return 0;
        }),
        answer_(child_.heard()) {}
  ~HeldChild() {
    child_.tell('x');
    child_.wait();
  }
  HeldChild(const HeldChild&) = delete;
  HeldChild& operator=(const HeldChild&) = delete;

  char answer() const { return answer_; }

 private:
  Child child_;
  char answer_ = 0;
};

}  // namespace qbtest
