// F9 and F10 bound to the calculator and the calendar.
#include "shell/desktools.h"

#include "runtime/keys/keys.h"
#include "shell/calculator.h"
#include "shell/calendar.h"

namespace shell {

void bindDeskTools(Session& s) {
  rt::HotKeys& hot = s.t.keyboard().hotKeys();
  hot.set(rt::key::F9, [&s](const rt::HotKeyArgs& args) { openCalculator(s, args); });
  hot.set(rt::key::F10, [&s](const rt::HotKeyArgs& args) { openCalendar(s, args); });
}

}  // namespace shell
