// Calendar dates as Julian day numbers, and the clock every "now" of the program comes from.
// An empty date is day 0, earlier than every real date.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rt {

class Date {
 public:
  Date() = default;
  // The date of a Julian day number; 0 is the empty date.
  static Date fromJulian(int32_t jd) { Date d; d.jd_ = jd < 0 ? 0 : jd; return d; }
  // A calendar date; an impossible one (31/02/2026, month 13) gives the empty date.
  static Date fromYmd(int year, int month, int day);
  // "dd/mm/yyyy" as typed or shown; blanks or a bad date give the empty date.
  static Date fromDmy(const std::string& text);
  // "yyyymmdd" as stored in tables and keys; blanks or a bad date give the empty date.
  static Date fromYmdText(const std::string& text);

  bool empty() const { return jd_ == 0; }
  int32_t julian() const { return jd_; }
  int year() const;
  int month() const;
  int day() const;
  // 1 = Sunday … 7 = Saturday; 0 for the empty date.
  int weekday() const;
  // "Sunday" … "Saturday"; "" for the empty date.
  std::string weekdayName() const;

  // "dd/mm/yyyy"; "  /  /    " for the empty date.
  std::string dmy() const;
  // "yyyymmdd"; eight blanks for the empty date.
  std::string ymdText() const;

  // Day arithmetic; the empty date stays empty.
  Date plusDays(int32_t days) const { return empty() ? Date() : fromJulian(jd_ + days); }
  int32_t operator-(const Date& other) const { return jd_ - other.jd_; }
  auto operator<=>(const Date&) const = default;

 private:
  int32_t jd_ = 0;
};

// Seconds since midnight as "hh:mm:ss".
std::string timeText(int secondsOfDay);

// The source of today's date and the time of day. The program holds one; tests use VirtualClock.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date today() const = 0;
  virtual int secondsOfDay() const = 0;  // 0 … 86399
  // Monotonic seconds, for waits with a time-out.
  virtual double monotonic() const = 0;
  // Advances a virtual clock by the given seconds; the system clock ignores it (the caller sleeps).
  virtual void sleep(double seconds) = 0;
  // Sets the date and time the program sees from now on (kept as an offset from the machine clock).
  virtual void set(Date date, int secondsOfDay) = 0;
  // Sets the machine's clock, for every program on it, to `date` at `secondsOfDay` local time;
  // false with the reason (in Spanish, for the screen) when the system refuses.
  virtual bool setMachine(Date date, int secondsOfDay, std::string& why) = 0;
  std::string time() const { return timeText(secondsOfDay()); }
};

// The machine's local clock, shifted by whatever offset set() gave it.
class SystemClock : public Clock {
 public:
  Date today() const override;
  int secondsOfDay() const override;
  double monotonic() const override;
  void sleep(double seconds) override;
  void set(Date date, int secondsOfDay) override;
  bool setMachine(Date date, int secondsOfDay, std::string& why) override;

 private:
  int64_t offsetSeconds_ = 0;
  int64_t nowSeconds() const;  // local seconds since the epoch plus the offset
};

// A clock that only moves when told to: tests wait 60 seconds in no time.
class VirtualClock : public Clock {
 public:
  explicit VirtualClock(Date date = Date::fromYmd(2026, 1, 2), int secondsOfDay = 9 * 3600)
      : date_(date), seconds_(secondsOfDay) {}
  Date today() const override { return date_; }
  int secondsOfDay() const override { return seconds_; }
  double monotonic() const override { return mono_; }
  void sleep(double seconds) override { advance(seconds); }
  void set(Date date, int secondsOfDay) override { date_ = date; seconds_ = secondsOfDay; }
  // Stands for the machine's clock: sets this one, or refuses with `machineRefusal` when that is
  // not empty (as a system without the right to set the clock does); every call kept in machineSets.
  bool setMachine(Date date, int secondsOfDay, std::string& why) override;
  void advance(double seconds);

  std::string machineRefusal;
  std::vector<std::pair<Date, int>> machineSets;  // (date, seconds of day) asked, in order

 private:
  Date date_;
  int seconds_;
  double mono_ = 0;
  double frac_ = 0;
};

}  // namespace rt
