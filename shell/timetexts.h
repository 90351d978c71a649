// The 12-hour time of day the tables store, the opening and closing tests of a lottery's times,
// and the Spanish weekday and month names.
#pragma once
#include <string>
#include <string_view>

#include "runtime/value/date.h"

namespace shell {

// A 24-hour "hh:mm:ss" as the stored 10-character time "hh:mm:ssAM"/"hh:mm:ssPM": hour 00 is 12
// with "AM", 01 to 11 keep their digits with "AM", 12 keeps its digits with "PM", 13 to 23 become
// 01 to 11 with "PM".
std::string storedTime(std::string_view time);
// storedTime of the clock's current time.
std::string storedTime(const rt::Clock& clock);

// The clock's current time written as the opening and closing times are: "hh:mm" followed by "A"
// or "P", "P" adding 12 to the hour, so that hours 00 to 12 keep their digits with "A" (noon is
// 12:mmA) and 13 to 23 become 01 to 11 with "P".
std::string closingConventionTime(const rt::Clock& clock);

// True when the clock's time has reached the opening time "hh:mmA"/"hh:mmP" (a sixth character
// other than "P" counts as "A"; "P" adds 12 to the hour).
bool hasOpened(std::string_view time, const rt::Clock& clock);
// True when the clock's time has passed the closing time (same convention, strictly later).
bool hasClosed(std::string_view time, const rt::Clock& clock);

// "Lunes " … "Domingo " (one trailing blank); "" for the empty date.
std::string spanishWeekday(rt::Date date);
// "Enero" … "Diciembre" ("Mayo " alone carries a trailing blank); "" for the empty date.
std::string spanishMonth(rt::Date date);

}  // namespace shell
