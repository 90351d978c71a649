// Tones and the console bell, played by the backend (a terminal beeps; a test records them).
#pragma once
#include <vector>

namespace rt {

class Sound {
 public:
  virtual ~Sound() = default;
  // A tone of `hertz` for `length` eighteenths of a second (length 0 is the shortest tone).
  virtual void tone(double hertz, double length) = 0;
  // The console bell (the bell character of the screen, never written as a byte).
  virtual void bell() = 0;
};

// One sound made, as a test reads it back: a tone (hertz > 0) or the bell (hertz == 0).
struct SoundEvent {
  double hertz = 0;
  double length = 0;
  bool operator==(const SoundEvent&) const = default;
};

// A Sound that plays nothing and keeps the list of what was asked (headless runs, tests).
class RecordedSound : public Sound {
 public:
  void tone(double hertz, double length) override { events_.push_back({hertz, length}); }
  void bell() override { events_.push_back({0, 0}); }
  const std::vector<SoundEvent>& events() const { return events_; }
  void clear() { events_.clear(); }

 private:
  std::vector<SoundEvent> events_;
};

}  // namespace rt
