// The 12-hour stored time, the opening and closing tests, and the weekday and month names.
#include "shell/timetexts.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

int secondsOf(int h, int m, int s) { return h * 3600 + m * 60 + s; }

TEST(Hora, TwelveHourText) {
  struct Case { const char* time; const char* expected; };
  const Case cases[] = {
      {"00:05:10", "12:05:10AM"},  // the hour after midnight is 12 AM
      {"00:00:18", "12:00:18AM"},
      {"00:00:00", "12:00:00AM"},
      {"01:00:00", "01:00:00AM"},
      {"09:15:00", "09:15:00AM"},
      {"11:59:59", "11:59:59AM"},
      {"12:00:00", "12:00:00PM"},  // noon is PM
      {"12:30:00", "12:30:00PM"},
      {"13:00:00", "01:00:00PM"},
      {"18:45:30", "06:45:30PM"},
      {"23:59:59", "11:59:59PM"},
  };
  for (const auto& c : cases) {
    std::string text = storedTime(c.time);
    EXPECT_EQ(text, c.expected) << c.time;
    EXPECT_EQ(text.size(), 10u) << c.time;
  }
}

TEST(Hora, ReadsTheClock) {
  rt::VirtualClock clock(rt::Date::fromYmd(2026, 5, 4), secondsOf(14, 7, 9));
  EXPECT_EQ(storedTime(clock), "02:07:09PM");
  clock.set(rt::Date::fromYmd(2026, 5, 4), secondsOf(0, 0, 1));
  EXPECT_EQ(storedTime(clock), "12:00:01AM");
}

// The current time as the opening and closing times write it: noon and the hour after midnight
// keep their digits with "A", so that it sorts and compares with them.
TEST(ClosingConventionTime, WritesTheClockAsTheClosingTimes) {
  struct Case { int now; const char* expected; };
  const Case cases[] = {
      {secondsOf(0, 0, 18), "00:00A"},
      {secondsOf(0, 30, 0), "00:30A"},
      {secondsOf(9, 5, 59), "09:05A"},
      {secondsOf(12, 0, 0), "12:00A"},
      {secondsOf(12, 59, 59), "12:59A"},
      {secondsOf(13, 0, 0), "01:00P"},
      {secondsOf(23, 50, 33), "11:50P"},
  };
  rt::VirtualClock clock;
  for (const auto& c : cases) {
    clock.set(rt::Date::fromYmd(2026, 5, 4), c.now);
    EXPECT_EQ(closingConventionTime(clock), c.expected) << c.now;
  }
}

// hasOpened is true from the opening time on; hasClosed only strictly after the closing time.
TEST(OpeningClosing, TimeConvention) {
  struct Case { const char* time; int now; bool opened; bool closed; };
  const Case cases[] = {
      {"08:00A", secondsOf(7, 59, 59), false, false},
      {"08:00A", secondsOf(8, 0, 0), true, false},
      {"08:00A", secondsOf(8, 0, 1), true, true},
      {"02:00P", secondsOf(14, 0, 0), true, false},   // still sells at 14:00:00
      {"02:00P", secondsOf(14, 0, 1), true, true},    // closed from 14:00:01
      {"02:00P", secondsOf(13, 59, 59), false, false},
      {"12:30A", secondsOf(12, 30, 0), true, false},  // noon written 12:mm with "A"
      {"12:30A", secondsOf(12, 30, 1), true, true},
      {"00:30P", secondsOf(12, 30, 0), true, false},  // noon written 00:mm with "P"
      {"00:30P", secondsOf(12, 30, 1), true, true},
      {"12:30P", secondsOf(23, 59, 59), false, false},  // 24:30, never reached
      {"12:30P", secondsOf(0, 0, 0), false, false},
      {"02:00 ", secondsOf(2, 0, 1), true, true},     // a blank sixth character counts as "A"
      {"02:00p", secondsOf(2, 0, 1), true, true},     // so does a lower-case "p"
      {"02:00p", secondsOf(14, 0, 0), true, true},
      {"      ", secondsOf(0, 0, 0), true, true},     // a blank time: reached and passed always
      {" 9:00A", secondsOf(0, 0, 0), true, true},     // a blank for the leading zero of the hour
  };
  for (const auto& c : cases) {
    rt::VirtualClock clock(rt::Date::fromYmd(2026, 3, 1), c.now);
    EXPECT_EQ(hasOpened(c.time, clock), c.opened) << "'" << c.time << "' at " << clock.time();
    EXPECT_EQ(hasClosed(c.time, clock), c.closed) << "'" << c.time << "' at " << clock.time();
  }
}

TEST(Dia, SpanishWeekdayWithTrailingBlank) {
  // 2024-03-04 is a Monday.
  const char* expected[] = {"Lunes ", "Martes ", "Miercoles ", "Jueves ", "Viernes ", "Sabado ", "Domingo "};
  rt::Date monday = rt::Date::fromYmd(2024, 3, 4);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(spanishWeekday(monday.plusDays(i)), expected[i]) << i;
  EXPECT_EQ(spanishWeekday(rt::Date::fromYmd(2024, 3, 6)).size(), 10u);
  EXPECT_EQ(spanishWeekday(rt::Date()), "");
}

TEST(Mes, SpanishMonthNames) {
  const char* expected[] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo ",     "Junio",
                            "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(spanishMonth(rt::Date::fromYmd(2025, m, 15)), expected[m - 1]) << m;
  EXPECT_EQ(spanishMonth(rt::Date::fromYmd(2025, 5, 1)).size(), 5u);
  EXPECT_EQ(spanishMonth(rt::Date()), "");
}

}  // namespace
}  // namespace shell
