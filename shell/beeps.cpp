// The double beep of the screens.
#include "shell/beeps.h"

namespace shell {

void doubleBeep(Session& s, double firstLength) {
  s.t.sound().tone(700, firstLength);
  s.t.sound().tone(1200, 0);
}

}  // namespace shell
