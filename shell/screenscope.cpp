/*
 * Closes all tables and restores the saved colour after a normal return, and also before
 * rethrowing any exception.
 */
#include "shell/screenscope.h"

#include <string>

namespace shell {

void runScreenClosingTables(Session& s, const std::function<void()>& screen) {
  const std::string colour = s.t.screen().colourText();
  try {
    screen();
  } catch (...) {
    s.t.areas().closeAll();
    s.t.screen().setColour(colour);
    throw;
  }
  s.t.areas().closeAll();
  s.t.screen().setColour(colour);
}

}  // namespace shell
