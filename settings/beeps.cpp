// The double beep of the settings screens.
#include "settings/beeps.h"

namespace settings {

void doubleBeep(shell::Session& s, double firstLength) {
  s.t.sound().tone(700, firstLength);
  s.t.sound().tone(1200, 0);
}

}  // namespace settings
