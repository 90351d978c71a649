// Setting the machine's clock, behind a small interface so that tests can stand in for the
// system (and refuse as a system without the right to set the clock does).
#pragma once
#include <string>

#include "runtime/value/date.h"

namespace settings {

class ClockSetter {
 public:
  virtual ~ClockSetter() = default;
  // Sets the local date and time of day; false with the reason when the system refuses.
  virtual bool set(rt::Date date, int secondsOfDay, std::string& why) = 0;
};

// The setter in use: the machine's (clock_settime) unless a test put another in place.
ClockSetter& clockSetter();
// Puts `setter` in place (it must outlive its use); nullptr puts the machine's back.
void useClockSetter(ClockSetter* setter);

}  // namespace settings
