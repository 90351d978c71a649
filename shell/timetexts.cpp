/*
 * Converts between the clock's "hh:mm:ss" time and the 12-hour texts kept in the data, compares
 * opening and closing times with the clock, and names weekdays and months in Spanish. storedTime
 * adds an AM or PM suffix. closingConventionTime gives the six-character "hh:mmA" or "hh:mmP"
 * form, which timeOfDay reads back as "hh:mm:00" for hasOpened and hasClosed. Every comparison is
 * between texts.
 */
#include "shell/timetexts.h"

#include <array>
#include <utility>

#include "runtime/expr/keyfuncs.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"

namespace shell {
namespace {

// An opening or closing time as the 8-character "hh:mm:00" the clock's time is compared with.
std::string timeOfDay(std::string_view time) {
  // Position 6 holds the A or P letter. "03:30P" gives hour 15 and "15:30:00", while "09:15A"
  // keeps its first five characters, giving "09:15:00".
  if (rt::substr(time, 6, 1) == "P") {
    double hour = 12 + rt::textToNumber(rt::substr(time, 1, 2));
    return rt::numberText(hour, 2, 0) + rt::substr(time, 3, 3) + ":00";
  }
  return rt::substr(time, 1, 5) + ":00";
}

}  // namespace

std::string storedTime(std::string_view time) {
  std::string hour = rt::substr(time, 1, 2);
  std::string suffix = "AM";
  // Hours are compared as two-character texts: "12" to "23" take PM, with 13 to 23 lowered by 12,
  // and "00" becomes 12 with AM. For example, "00:10:05" gives "12:10:05AM".
  if (hour >= "12") suffix = "PM";
  if (hour > "12") {
    hour = rt::expr::NTOS(rt::textToNumber(hour) - 12, 2);
  } else if (hour == "00") {
    hour = "12";
  }
  return hour + rt::substr(time, 3, 6) + suffix;
}

std::string storedTime(const rt::Clock& clock) { return storedTime(clock.time()); }

std::string closingConventionTime(const rt::Clock& clock) {
  const std::string now = clock.time();
  std::string hour = rt::substr(now, 1, 2);
  std::string letter = "A";
  // Unlike storedTime, hour 12 keeps the letter A and hour 00 stays 00, so timeOfDay turns the
  // text back into the clock's own hour.
  if (hour > "12") {
    hour = rt::expr::NTOS(rt::textToNumber(hour) - 12, 2);
    letter = "P";
  }
  return hour + rt::substr(now, 3, 3) + letter;
}

bool hasOpened(std::string_view time, const rt::Clock& clock) {
  return clock.time() >= timeOfDay(time);
}

bool hasClosed(std::string_view time, const rt::Clock& clock) {
  // Strictly after the closing minute's zero second: at exactly "hh:mm:00" the closing time has
  // not yet passed.
  return clock.time() > timeOfDay(time);
}

std::string spanishWeekday(rt::Date date) {
  static const std::array<std::pair<const char*, const char*>, 7> kDays{{
      {"Mon", "Lunes "},
      {"Tue", "Martes "},
      {"Wed", "Miercoles "},
      {"Thu", "Jueves "},
      {"Fri", "Viernes "},
      {"Sat", "Sabado "},
      {"Sun", "Domingo "},
  }};
  std::string name = date.weekdayName();
  // An empty weekday name, and any name not in the table, gives an empty text. Each Spanish name
  // ends with a blank.
  if (name.empty()) return "";
  for (const auto& [english, spanish] : kDays) {
    if (rt::textEquals(name, english)) return spanish;
  }
  return "";
}

std::string spanishMonth(rt::Date date) {
  static const std::array<const char*, 12> kMonths{
      "Enero", "Febrero", "Marzo",      "Abril",   "Mayo ",     "Junio",
      "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
  // Two characters from position 4 of dmy() are matched against NTOS of 1 to 12 in width 2. No
  // match gives an empty text.
  std::string month = rt::substr(date.dmy(), 4, 2);
  for (size_t i = 0; i < kMonths.size(); ++i) {
    if (month == rt::expr::NTOS(static_cast<double>(i + 1), 2)) return kMonths[i];
  }
  return "";
}

}  // namespace shell
