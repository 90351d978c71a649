// A bare headless terminal for the runtime's screen-part tests: a screen shown on the headless
// backend, scripted keys and a virtual clock, without a data directory.
#pragma once
#include <initializer_list>
#include <string>

#include "runtime/keys/keyboard.h"
#include "runtime/screen/screen.h"
#include "runtime/term/display.h"
#include "runtime/term/headless.h"

namespace qbtest {

struct HeadlessScreen {
  rt::VirtualClock clock;
  rt::term::HeadlessBackend backend{clock};
  rt::Screen screen;
  rt::term::Display display{screen, backend};
  rt::Keyboard keyboard{display, clock};

  void keys(std::initializer_list<int> ks) { backend.pushKeys(ks); }
  void text(const std::string& s) { backend.pushText(s); }
  std::string at(int row, int col, int len) const { return screen.text(row, col, len); }
};

}  // namespace qbtest
