// The calendar's windows, month grid and key loop.
#include "shell/calendar.h"

#include <string>

#include "runtime/keys/keys.h"
#include "runtime/screen/colour.h"
#include "shell/timetexts.h"
#include "shell/windows.h"

namespace shell {
namespace {

constexpr double kWaitSeconds = 11;
constexpr const char* kDouble = "\xc9\xcd\xbb\xba\xbc\xcd\xc8\xba";
constexpr const char* kHeading = "Dom  Lun  Mar  Mie  Jue  Vie  Sab";
// The column of each weekday, Sunday first.
constexpr int kDayCol[] = {4, 9, 14, 19, 24, 29, 34};
constexpr int kFirstWeekRow = 8;

std::string twoDigits(int n) { return std::string(1, static_cast<char>('0' + n / 10 % 10)) + char('0' + n % 10); }

std::string year(rt::Date d) { return std::to_string(d.year()); }

rt::Date firstOfMonth(rt::Date d) { return d.plusDays(1 - d.day()); }

std::string todayInWords(rt::Date today) {
  return spanishWeekday(today) + " " + twoDigits(today.day()) + " de " + spanishMonth(today) + " de " +
         year(today);
}

// Draws the month that begins on `first`; returns the first date after it (the next month's first).
rt::Date drawMonth(Session& s, rt::Date first) {
  rt::Screen& scr = s.t.screen();
  const Globals& g = s.g;
  openWindow(s, 5, 2, 19, 38, spanishMonth(first) + " de " + year(first), {}, g.colvauxi, g.colpromt,
             g.colvauxi);
  scr.write(6, 3, kHeading);
  const rt::Date today = s.t.clock().today();
  const uint8_t todayAttr = rt::firstPairAttr(g.colmenup);
  const uint8_t sundayAttr = rt::firstPairAttr(g.colrvent);
  int row = kFirstWeekRow;
  rt::Date d = first;
  for (; !d.empty() && d.month() == first.month(); d = d.plusDays(1)) {
    const int weekday = d.weekday();  // 1 Sunday … 7 Saturday
    if (weekday == 1 && d != first) row += 2;
    const int col = kDayCol[weekday - 1];
    const std::string number = twoDigits(d.day());
    if (d == today) {
      scr.box(row - 1, col - 1, row + 1, col + 2, kDouble, todayAttr);
      scr.write(row, col, number, weekday == 1 ? sundayAttr : todayAttr);
    } else if (weekday == 1) {
      scr.write(row, col, number, sundayAttr);
    } else {
      scr.write(row, col, number);
    }
  }
  return d;
}

}  // namespace

void openCalendar(Session& s) {
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  runCalendar(s);
  scr.restoreAll(saved);
}

void openCalendar(Session& s, const rt::HotKeyArgs&) { openCalendar(s); }

bool runCalendar(Session& s) {
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  const std::string colour = scr.colourText();
  const Globals& g = s.g;

  openWindow(s, 1, 1, 21, 40, "CALENDARIO", {}, g.colvauxi, g.coltitle, g.colvauxi);
  const rt::Date today = s.t.clock().today();
  scr.write(3, 3, todayInWords(today));

  rt::Date shown = firstOfMonth(today);
  rt::Date next = drawMonth(s, shown);
  for (;;) {
    const int key = s.t.keyboard().wait(kWaitSeconds);
    scr.write(4, 3, storedTime(s.t.clock()), rt::firstPairAttr(g.colmenup));
    if (key == rt::key::Esc) break;
    if (key == rt::key::Down) {
      shown = next;
      next = drawMonth(s, shown);
    } else if (key == rt::key::Up) {
      // One day back from the next month's first is the last day of the month shown; its day
      // number more days back is the last day of the month before.
      const rt::Date last = next.plusDays(-1);
      shown = firstOfMonth(last.plusDays(-last.day()));
      next = drawMonth(s, shown);
    }
  }

  scr.restoreAll(saved);
  scr.setColour(colour);
  return true;
}

}  // namespace shell
