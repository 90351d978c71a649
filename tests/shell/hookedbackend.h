// A headless backend that lets a test act each time the program looks for a key.
#pragma once
#include <functional>

#include "runtime/term/headless.h"

namespace shell::testsupport {

class HookedBackend : public rt::term::HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  std::function<void()> beforePoll;
  int poll(double seconds) override {
    if (beforePoll) beforePoll();
    return HeadlessBackend::poll(seconds);
  }
};

}  // namespace shell::testsupport
