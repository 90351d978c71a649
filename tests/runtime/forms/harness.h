// A headless terminal for the form tests: a screen shown on the headless backend, scripted keys,
// a virtual clock, and the form input over them.
#pragma once
#include <string>

#include "runtime/forms/forminput.h"
#include "runtime/keys/keyboard.h"
#include "runtime/screen/screen.h"
#include "runtime/term/display.h"
#include "runtime/term/headless.h"

namespace rt::forms::test {

struct Harness {
  VirtualClock clock;
  term::HeadlessBackend backend{clock};
  Screen screen;
  term::Display display{screen, backend};
  Keyboard keyboard{display, clock};
  FormInput forms{screen, keyboard};

  void keys(std::initializer_list<int> ks) { backend.pushKeys(ks); }
  void text(const std::string& s) { backend.pushText(s); }
  std::string at(int row, int col, int len) const { return screen.text(row, col, len); }
};

}  // namespace rt::forms::test
