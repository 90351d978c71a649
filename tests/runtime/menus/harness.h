// A headless terminal for the menus tests: a screen shown on the headless backend, scripted keys
// and a virtual clock.
#pragma once
#include <string>

#include "runtime/keys/keyboard.h"
#include "runtime/screen/screen.h"
#include "runtime/term/display.h"
#include "runtime/term/headless.h"

namespace rt::menus::test {

struct Harness {
  VirtualClock clock;
  term::HeadlessBackend backend{clock};
  Screen screen;
  term::Display display{screen, backend};
  Keyboard keyboard{display, clock};

  std::string at(int row, int col, int len) const { return screen.text(row, col, len); }
};

}  // namespace rt::menus::test
