/*
 * Checks the date value's two text forms, weekday, Julian day and day arithmetic, how the empty
 * date prints, sorts and adds, the virtual and the system clock, and a few blanks and accessors of
 * Value.
 */
#include <gtest/gtest.h>

#include "runtime/value/date.h"
#include "runtime/value/value.h"

namespace rt {
namespace {

TEST(Date, TextForms) {
  Date d = Date::fromYmd(2026, 12, 13);
  EXPECT_EQ(d.dmy(), "13/12/2026");
  EXPECT_EQ(d.ymdText(), "20261213");
  EXPECT_EQ(Date::fromDmy("13/12/2026"), d);
  EXPECT_EQ(Date::fromYmdText("20261213"), d);
  // 13 Dec 2026 is a Sunday, so weekday() is expected to count Sunday as 1.
  EXPECT_EQ(d.weekdayName(), "Sunday");
  EXPECT_EQ(d.weekday(), 1);
  // 2451545 is the Julian day number of 1 Jan 2000.
  EXPECT_EQ(Date::fromYmd(2000, 1, 1).julian(), 2451545);
}

TEST(Date, EmptyAndInvalid) {
  struct Case { const char* dmy; bool empty; };
  // Any text that is not a real date in padded dd/mm/yyyy form gives the empty date: 31 February,
  // 29 Feb 2100 (a century year not divisible by 400), month 13, the empty string and the unpadded
  // "1/1/2026"; 29 Feb 2024 is kept.
  const Case cases[] = {{"  /  /    ", true}, {"31/02/2026", true}, {"29/02/2024", false},
                        {"29/02/2100", true}, {"01/13/2026", true}, {"", true}, {"1/1/2026", true}};
  for (const auto& c : cases) EXPECT_EQ(Date::fromDmy(c.dmy).empty(), c.empty) << c.dmy;
  Date e;
  EXPECT_EQ(e.dmy(), "  /  /    ");
  EXPECT_EQ(e.ymdText(), "        ");
  EXPECT_EQ(e.weekdayName(), "");
  EXPECT_LT(e, Date::fromYmd(1, 1, 1));  // empty is earlier than every date
  EXPECT_TRUE(e.plusDays(5).empty());
}

TEST(Date, DayArithmetic) {
  Date d = Date::fromYmd(2024, 2, 28);
  EXPECT_EQ(d.plusDays(1).dmy(), "29/02/2024");
  EXPECT_EQ(d.plusDays(2).dmy(), "01/03/2024");
  EXPECT_EQ(Date::fromYmd(2027, 1, 1) - Date::fromYmd(2026, 12, 31), 1);
  EXPECT_EQ(Date::fromYmd(2026, 1, 1).plusDays(-1).dmy(), "31/12/2025");
}

TEST(Clock, VirtualClockAdvancesAcrossMidnight) {
  // The clock starts at 86370 seconds of the day, and 45 slept seconds carry the time to 00:00:15
  // and the date to the next year.
  VirtualClock c(Date::fromYmd(2026, 12, 31), 23 * 3600 + 59 * 60 + 30);
  EXPECT_EQ(c.time(), "23:59:30");
  c.sleep(45);
  EXPECT_EQ(c.today().dmy(), "01/01/2027");
  EXPECT_EQ(c.time(), "00:00:15");
  // monotonic counts only the seconds slept and is not set back by the change of day.
  EXPECT_DOUBLE_EQ(c.monotonic(), 45);
  c.set(Date::fromYmd(2026, 5, 1), 3600);
  EXPECT_EQ(c.time(), "01:00:00");
}

TEST(Clock, SystemClockCanBeSet) {
  SystemClock c;
  c.set(Date::fromYmd(2030, 6, 15), 12 * 3600);
  EXPECT_EQ(c.today().dmy(), "15/06/2030");
  // The margin allows for the seconds that really pass after set.
  EXPECT_NEAR(c.secondsOfDay(), 12 * 3600, 5);
}

TEST(Value, BlanksAndAccessors) {
  // A default Value is the logical false.
  EXPECT_TRUE(Value().isLogical());
  EXPECT_FALSE(Value().asLogical());
  EXPECT_EQ(Value::blank(Type::Text).asText(), "");
  EXPECT_EQ(Value::number(3.5, 2).decimals(), 2);
  EXPECT_EQ(Value::text("A").asNumber(), 0);
  // identical treats 0.1 + 0.2 and 0.3 as the same number, but texts that differ by a trailing
  // blank are not identical.
  EXPECT_TRUE(Value::number(0.1 + 0.2).identical(Value::number(0.3)));
  EXPECT_FALSE(Value::text("A").identical(Value::text("A ")));
}

}  // namespace
}  // namespace rt
