// The pop-up month calendar (F10): today's date in words, one month as a grid of weeks from
// Sunday with today boxed, the clock, and Up/Down to page through the months.
#pragma once

#include "runtime/keys/hotkeys.h"
#include "shell/session.h"

namespace shell {

// The F10 entry: saves the whole screen, runs the calendar and puts the screen back. The hot key's
// values are ignored.
void openCalendar(Session& s);
void openCalendar(Session& s, const rt::HotKeyArgs& args);

// The calendar until Esc, starting at the current month; saves and restores the whole screen and
// the colour. Waits 11 seconds at a time and writes the time after each key or time-out. Returns
// true. The cursor is left where the calendar last wrote.
bool runCalendar(Session& s);

}  // namespace shell
