/*
 * Converts calendar dates to and from Julian day numbers, writes and reads their dd/mm/yyyy and
 * yyyymmdd texts, and runs the two clocks. Each of year, month and day decodes jd_ again through
 * fromJulianParts. SystemClock keeps only an offset added to the machine's local seconds.
 * VirtualClock keeps its own date and seconds, which advance moves on.
 */
#include "runtime/value/date.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <thread>

namespace rt {

namespace {

// Gregorian calendar <-> Julian day number (Fliegel and Van Flandern).
int32_t toJulian(int y, int m, int d) {
  // Months count from March so that the leap day ends a counting year: January and February (a =
  // 1) go to the previous year. For 1 January 2000, a is 1, yy 6799 and mm 10, giving 1 + 306 +
  // 2481635 + 1699 − 67 + 16 − 32045 = 2451545.
  int a = (14 - m) / 12;
  int yy = y + 4800 - a;
  int mm = m + 12 * a - 3;
  return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

void fromJulianParts(int32_t jd, int& y, int& m, int& d) {
  // Inverts toJulian with 64-bit steps so 4 * a cannot overflow. mm again counts from March, and
  // mm / 10 is 1 only for January and February, which moves them into the following calendar year.
  int64_t a = jd + 32044;
  int64_t b = (4 * a + 3) / 146097;
  int64_t c = a - 146097 * b / 4;
  int64_t dd = (4 * c + 3) / 1461;
  int64_t e = c - 1461 * dd / 4;
  int64_t mm = (5 * e + 2) / 153;
  d = static_cast<int>(e - (153 * mm + 2) / 5 + 1);
  m = static_cast<int>(mm + 3 - 12 * (mm / 10));
  y = static_cast<int>(100 * b + dd - 4800 + mm / 10);
}

bool allDigits(const std::string& s, size_t from, size_t len) {
  if (from + len > s.size()) return false;
  for (size_t i = from; i < from + len; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

int num(const std::string& s, size_t from, size_t len) { return std::stoi(s.substr(from, len)); }

// The last two digits of `v` at `p`.
void putTwo(char* p, int v) {
  // Only the last two digits are written, so a year is written in two calls: 2026 / 100 gives 20
  // and 2026 % 100 gives 26.
  p[0] = static_cast<char>('0' + v / 10 % 10);
  p[1] = static_cast<char>('0' + v % 10);
}

}  // namespace

Date Date::fromYmd(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return Date();
  // An impossible day rolls into a later month through the Julian round trip: 31/02/2026 comes
  // back as 3 March, whose month differs, so it is refused.
  Date d = fromJulian(toJulian(year, month, day));
  if (d.month() != month || d.day() != day) return Date();
  return d;
}

Date Date::fromDmy(const std::string& text) {
  // dd/mm/yyyy; a two-digit year is taken in the 1900s as the old consoles did not, so refuse it.
  if (text.size() < 10 || !allDigits(text, 0, 2) || !allDigits(text, 3, 2) || !allDigits(text, 6, 4)) return Date();
  return fromYmd(num(text, 6, 4), num(text, 3, 2), num(text, 0, 2));
}

Date Date::fromYmdText(const std::string& text) {
  if (!allDigits(text, 0, 8)) return Date();
  return fromYmd(num(text, 0, 4), num(text, 4, 2), num(text, 6, 2));
}

int Date::year() const { if (empty()) return 0; int y, m, d; fromJulianParts(jd_, y, m, d); return y; }
int Date::month() const { if (empty()) return 0; int y, m, d; fromJulianParts(jd_, y, m, d); return m; }
int Date::day() const { if (empty()) return 0; int y, m, d; fromJulianParts(jd_, y, m, d); return d; }

int Date::weekday() const {
  // For 1 January 2000, day 2451545: (2451545 + 1) % 7 = 6, plus 1 gives 7, Saturday.
  if (empty()) return 0;
  // Julian day 0 fell on a Monday; Sunday is 1.
  return static_cast<int>((jd_ + 1) % 7) + 1;
}

std::string Date::weekdayName() const {
  static const char* names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  int w = weekday();
  return w == 0 ? std::string() : names[w - 1];
}

std::string Date::dmy() const {
  if (empty()) return "  /  /    ";
  int y, m, d;
  fromJulianParts(jd_, y, m, d);
  char t[10];
  putTwo(t, d);
  t[2] = '/';
  putTwo(t + 3, m);
  t[5] = '/';
  putTwo(t + 6, y / 100);
  putTwo(t + 8, y % 100);
  return std::string(t, sizeof t);
}

std::string Date::ymdText() const {
  if (empty()) return std::string(8, ' ');
  int y, m, d;
  fromJulianParts(jd_, y, m, d);
  char t[8];
  putTwo(t, y / 100);
  putTwo(t + 2, y % 100);
  putTwo(t + 4, m);
  putTwo(t + 6, d);
  return std::string(t, sizeof t);
}

std::string timeText(int s) {
  if (s < 0) s = 0;
  // Negative seconds become midnight and whole days are dropped: 90061 leaves 3661, shown as
  // 01:01:01.
  s %= 86400;
  char t[8];
  putTwo(t, s / 3600);
  t[2] = ':';
  putTwo(t + 3, s / 60 % 60);
  t[5] = ':';
  putTwo(t + 6, s % 60);
  return std::string(t, sizeof t);
}

int64_t SystemClock::nowSeconds() const {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm_gmtoff moves epoch seconds to local time, so local midnight falls on a multiple of 86400.
  int64_t local = static_cast<int64_t>(t) + tm.tm_gmtoff;
  return local + offsetSeconds_;
}

Date SystemClock::today() const {
  int64_t s = nowSeconds();
  // Rounds toward minus infinity, so a time before 1970 falls on its own day rather than the next
  // one.
  int64_t days = s >= 0 ? s / 86400 : (s - 86399) / 86400;
  return Date::fromJulian(static_cast<int32_t>(2440588 + days));  // 1970-01-01 is day 2440588
}

int SystemClock::secondsOfDay() const {
  int64_t s = nowSeconds() % 86400;
  return static_cast<int>(s < 0 ? s + 86400 : s);
}

double SystemClock::monotonic() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleep(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void SystemClock::set(Date date, int secondsOfDay) {
  if (date.empty()) return;
  int64_t wanted = (static_cast<int64_t>(date.julian()) - 2440588) * 86400 + secondsOfDay;
  // The offset is cleared first because nowSeconds adds it; computed against the old offset, the
  // new one would be wrong by that old amount.
  offsetSeconds_ = 0;
  offsetSeconds_ = wanted - nowSeconds();
}

bool SystemClock::setMachine(Date date, int secondsOfDay, std::string& why) {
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
    why = errno == EPERM ? "sin permiso para cambiar el reloj" : std::strerror(errno);
    return false;
  }
  return true;
}

bool VirtualClock::setMachine(Date date, int secondsOfDay, std::string& why) {
  machineSets.emplace_back(date, secondsOfDay);
  if (!machineRefusal.empty()) {
    why = machineRefusal;
    return false;
  }
  set(date, secondsOfDay);
  return true;
}

void VirtualClock::advance(double seconds) {
  if (seconds <= 0) return;
  mono_ += seconds;
  // Fractions add up in frac_ until they make whole seconds: advancing 0.6 twice moves the time by
  // one second and leaves 0.2.
  frac_ += seconds;
  int64_t whole = static_cast<int64_t>(std::floor(frac_));
  frac_ -= static_cast<double>(whole);
  int64_t total = seconds_ + whole;
  // Whole days carried past midnight move the date: advancing 1.5 from 86399 reaches 86400, which
  // is the next day at 0 with 0.5 kept.
  date_ = date_.plusDays(static_cast<int32_t>(total / 86400));
  seconds_ = static_cast<int>(total % 86400);
}

}  // namespace rt
