// The month calendar on a headless screen: today's date in words, the grid of a known month with
// today boxed and the Sundays marked, paging through months and years, the clock, and closing.
#include "shell/calendar.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/keys/keys.h"
#include "runtime/screen/colour.h"
#include "tests/support/harness.h"

namespace {

using rt::testing::Harness;
using rt::testing::HarnessOptions;
using shell::Session;
namespace key = rt::key;

constexpr int kDayCol[] = {4, 9, 14, 19, 24, 29, 34};  // Sunday to Saturday

HarnessOptions on(int y, int m, int d, int seconds = 9 * 3600) {
  HarnessOptions o;
  o.today = rt::Date::fromYmd(y, m, d);
  o.secondsOfDay = seconds;
  return o;
}

std::string twoDigits(int n) { return std::string(1, char('0' + n / 10)) + char('0' + n % 10); }

// Runs the calendar with `keys` and then Esc; the screen read afterwards with shown*() is the one
// the calendar showed while it waited for that Esc.
void run(Harness& h, Session& s, std::initializer_list<int> keys) {
  h.press(keys);
  h.press(key::Esc);
  shell::openCalendar(s);
}

// The row and column of each day of the shown month, from its first day's weekday (1 Sunday).
struct Grid {
  int firstWeekday;
  int days;
  int row(int day) const { return 8 + 2 * ((firstWeekday - 1 + day - 1) / 7); }
  int col(int day) const { return kDayCol[(firstWeekday - 1 + day - 1) % 7]; }
};

// Checks every day number of the month at its place and nothing after the last day.
void expectGrid(Harness& h, const Grid& g) {
  for (int d = 1; d <= g.days; ++d)
    EXPECT_EQ(h.shownRowText(g.row(d)).substr(static_cast<size_t>(g.col(d)), 2), twoDigits(d)) << "day " << d;
  const int after = g.days + 1;
  if (g.row(after) <= 18) {
    EXPECT_EQ(h.shownRowText(g.row(after)).substr(static_cast<size_t>(g.col(after)), 2), "  ");
  }
}

TEST(Calendar, KnownMonthWithTodayInWords) {
  Harness h(on(2026, 1, 2));  // Friday 2 January 2026; the 1st is a Thursday
  Session s{h.terminal(), {}};
  const shell::Globals& g = s.g;
  run(h, s, {});

  EXPECT_NE(h.shownRowText(1).find("CALENDARIO"), std::string::npos);
  EXPECT_EQ(h.shownRowText(3).substr(3, 28), "Viernes  02 de Enero de 2026");
  EXPECT_EQ(h.shownRowText(5).substr(2, 37), std::string(12, '\xb0') + "Enero de 2026" + std::string(12, '\xb0'));
  EXPECT_EQ(h.shownAttr(5, 20), rt::firstPairAttr(g.colpromt));
  EXPECT_EQ(h.shownRowText(6).substr(3, 33), "Dom  Lun  Mar  Mie  Jue  Vie  Sab");
  expectGrid(h, {5, 31});
  EXPECT_EQ(h.shownRowText(16).substr(34, 2), "31");

  // Today is boxed in colmenup; Sundays are in colrvent, other days in colvauxi.
  const uint8_t menu = rt::firstPairAttr(g.colmenup);
  EXPECT_EQ(h.shownRowText(7).substr(28, 4), "\xc9\xcd\xcd\xbb");
  EXPECT_EQ(h.shownRowText(8).substr(28, 4), "\xba" "02\xba");
  EXPECT_EQ(h.shownRowText(9).substr(28, 4), "\xc8\xcd\xcd\xbc");
  for (int c = 28; c <= 31; ++c) EXPECT_EQ(h.shownAttr(8, c), menu) << c;
  EXPECT_EQ(h.shownAttr(10, 4), rt::firstPairAttr(g.colrvent));   // Sunday 4
  EXPECT_EQ(h.shownAttr(10, 9), rt::firstPairAttr(g.colvauxi));   // Monday 5
  EXPECT_EQ(h.shownAttr(8, 24), rt::firstPairAttr(g.colvauxi));   // Thursday 1
  // The time is written after the first key.
  EXPECT_EQ(h.shownRowText(4).substr(3, 10), std::string(10, ' '));
}

TEST(Calendar, TheClockAfterElevenSecondsAndAfterEveryKey) {
  Harness h(on(2026, 1, 2, 14 * 3600 + 5 * 60));
  Session s{h.terminal(), {}};
  h.keys().pushPause(11);  // the first wait ends without a key
  run(h, s, {});
  EXPECT_EQ(h.shownRowText(4).substr(3, 10), "02:05:11PM");
  EXPECT_EQ(h.shownAttr(4, 3), rt::firstPairAttr(s.g.colmenup));

  // Left, Right, Page Up, Page Down, Home and Enter only write the time again.
  h.keys().pushPause(3);
  run(h, s, {key::Left, key::Right, key::PgUp, key::PgDn, key::Home, key::Enter});
  EXPECT_EQ(h.shownRowText(4).substr(3, 10), "02:05:14PM");
  EXPECT_EQ(h.shownRowText(5).substr(14, 13), "Enero de 2026");
  // The cursor rests after the time.
  EXPECT_EQ(h.keys().cursorRow(), 4);
  EXPECT_EQ(h.keys().cursorCol(), 13);
}

TEST(Calendar, PagingThroughMonthsAndYears) {
  Harness h(on(2026, 1, 2));
  Session s{h.terminal(), {}};
  struct Case {
    std::initializer_list<int> keys;
    const char* title;
    Grid grid;
  };
  const Case cases[] = {
      {{key::Down}, "Febrero de 2026", {1, 28}},
      {{key::Down, key::Down}, "Marzo de 2026", {1, 31}},  // begins on a Sunday: column 4 of row 8
      {{key::Up}, "Diciembre de 2025", {2, 31}},
      {{key::Up, key::Up}, "Noviembre de 2025", {7, 30}},
      {{key::Up, key::Down}, "Enero de 2026", {5, 31}},
      {{key::Down, key::Down, key::Down, key::Down}, "Mayo  de 2026", {6, 31}},  // six week rows
      {{key::Up, key::Up, key::Up, key::Up, key::Up, key::Up, key::Up, key::Up, key::Up, key::Up, key::Up, key::Up,
        key::Up, key::Up, key::Up, key::Up, key::Up, key::Up, key::Up, key::Up, key::Up, key::Up, key::Up},
       "Febrero de 2024", {5, 29}},  // a leap year
  };
  for (const Case& c : cases) {
    run(h, s, c.keys);
    const std::string title = c.title;
    EXPECT_NE(h.shownRowText(5).find(title), std::string::npos) << title;
    expectGrid(h, c.grid);
    // Only the current month boxes a day (today); the date in words stays today's.
    const size_t box = h.shownRowText(7).find('\xc9');
    if (title == "Enero de 2026") {
      EXPECT_EQ(box, 28u);
    } else {
      for (int r = 7; r <= 18; ++r) EXPECT_EQ(h.shownRowText(r).find('\xc9'), std::string::npos) << title;
    }
    EXPECT_EQ(h.shownRowText(3).substr(3, 28), "Viernes  02 de Enero de 2026") << title;
  }
  run(h, s, {key::Down, key::Down, key::Down, key::Down, key::Down, key::Down, key::Down, key::Down, key::Down,
             key::Down, key::Down, key::Down});
  EXPECT_NE(h.shownRowText(5).find("Enero de 2027"), std::string::npos);  // after December
  EXPECT_EQ(h.shownRowText(8).substr(34, 2), "02");                       // Friday 1, Saturday 2
}

TEST(Calendar, TodayOnASundayInTheSixthWeekRow) {
  Harness h(on(2026, 5, 31));  // Sunday 31 May 2026; May begins on a Friday
  Session s{h.terminal(), {}};
  run(h, s, {});
  EXPECT_EQ(h.shownRowText(3).substr(3, 28), "Domingo  31 de Mayo  de 2026");
  EXPECT_EQ(h.shownRowText(18).substr(3, 4), "\xba" "31\xba");
  EXPECT_EQ(h.shownRowText(19).substr(3, 4), "\xc8\xcd\xcd\xbc");  // on the inner window's frame
  EXPECT_EQ(h.shownAttr(18, 4), rt::firstPairAttr(s.g.colrvent));
  EXPECT_EQ(h.shownAttr(18, 3), rt::firstPairAttr(s.g.colmenup));
}

TEST(Calendar, ClosingPutsTheScreenAndTheColourBack) {
  Harness h;
  Session s{h.terminal(), {}};
  rt::Screen& scr = h.terminal().screen();
  scr.setColour("GR+/B,N/W");
  for (int r = 0; r < 25; ++r) scr.write(r, 0, std::string(80, static_cast<char>('A' + r)));
  const std::string before = scr.saveAll();
  run(h, s, {key::Down, key::Up, key::Up});
  EXPECT_EQ(scr.saveAll(), before);
  EXPECT_EQ(scr.colourText(), "GR+/B,N/W");
  h.press(key::Esc);
  EXPECT_TRUE(shell::runCalendar(s));
  EXPECT_EQ(scr.saveAll(), before);
}

}  // namespace
