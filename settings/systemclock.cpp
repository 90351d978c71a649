// The machine's clock set through clock_settime, from a local date and time of day.
#include "settings/systemclock.h"

#include <cerrno>
#include <cstring>
#include <ctime>

namespace settings {
namespace {

class MachineClock : public ClockSetter {
 public:
  // `secondsOfDay` is split into hour, minute and second. For example, 45296 gives 12:34:56. A
  // tm_isdst of -1 leaves daylight saving to mktime, which returns -1 for a date it cannot
  // represent.
  bool set(rt::Date date, int secondsOfDay, std::string& why) override {
    std::tm local{};
    local.tm_year = date.year() - 1900;
    local.tm_mon = date.month() - 1;
    local.tm_mday = date.day();
    local.tm_hour = secondsOfDay / 3600;
    local.tm_min = secondsOfDay / 60 % 60;
    local.tm_sec = secondsOfDay % 60;
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    if (when == static_cast<std::time_t>(-1)) {
      why = "fecha fuera de rango";
      return false;
    }
    const timespec ts{when, 0};
    if (::clock_settime(CLOCK_REALTIME, &ts) != 0) {
      // EPERM is the usual result when the process lacks the right to set the clock. Any other
      // errno is reported with its system text.
      why = errno == EPERM ? "sin permiso para cambiar el reloj" : std::strerror(errno);
      return false;
    }
    return true;
  }
};

MachineClock machine;
ClockSetter* current = &machine;

}  // namespace

ClockSetter& clockSetter() { return *current; }

// Passing nullptr restores the built-in machine setter, so `current` is never null.
void useClockSetter(ClockSetter* setter) { current = setter ? setter : &machine; }

}  // namespace settings
