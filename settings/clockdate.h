// "Fijar hora actual" (55) and "Fijar fecha actual" (54): the machine's clock or date set from a
// value the screen asks and checks itself, each change recorded in the activity log.
#pragma once
#include <optional>
#include <string_view>

#include "runtime/value/date.h"
#include "shell/session.h"

namespace settings {

void setClockTime(shell::Session& s);
void setClockDate(shell::Session& s);

// "hh:mm" or "hh:mm:ss" (one or two digits each, hours 0 to 23) as seconds of the day.
std::optional<int> parseTimeOfDay(std::string_view text);
// "dd/mm/aa" or "dd/mm/aaaa" ("-" or "." also separate); a two-digit year is 2000 + aa.
std::optional<rt::Date> parseDayDate(std::string_view text);

}  // namespace settings
