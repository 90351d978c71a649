// The backend of tests: no device. It keeps a copy of what was shown, counts flushes, plays a
// script of keys, records sounds, and lets a virtual clock run while a wait finds no key.
#pragma once
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "runtime/keys/keys.h"
#include "runtime/term/backend.h"
#include "runtime/value/date.h"

namespace rt::term {

// Thrown by a wait for ever when the script has no key left (a test that would hang instead fails).
class KeysExhausted : public std::runtime_error {
 public:
  KeysExhausted() : std::runtime_error("headless terminal: no scripted key left for a wait without time-out") {}
};

class HeadlessBackend : public Backend {
 public:
  // A backend on `clock` (a VirtualClock in tests: waits with no key advance it by their time).
  explicit HeadlessBackend(Clock& clock, bool colour = true) : clock_(clock), colour_(colour) {}

  // --- the script
  // Appends keys to the script; they are read one per poll, in order.
  void pushKey(int key) { script_.push_back({key, 0}); }
  void pushKeys(std::initializer_list<int> keys) { for (int k : keys) pushKey(k); }
  // Appends every byte of a CP437 text as a key.
  void pushText(std::string_view bytes);
  // Appends a pause: the next poll finds no key until `seconds` have run on the clock.
  void pushPause(double seconds);
  // Appends a change of the device's size to `rows` rows (the user resizing the terminal): the
  // poll that reaches it returns no key and the next refresh sets the size again.
  void pushResize(int rows) { script_.push_back({0, 0, rows}); }
  // The rows the device shows (0, the default: any height). A frame of more rows does not fit:
  // setSize returns false and cells are dropped until a size that fits.
  void setDeviceRows(int rows) { deviceRows_ = rows; }
  // Whether the last frame size fitted the device.
  bool fits() const { return fits_; }
  std::size_t scriptLeft() const { return script_.size(); }

  // --- what was shown
  // The cell last sent to row, col (blank W/N before anything was sent).
  Cell shown(int row, int col) const;
  int flushes() const { return flushes_; }
  int rows() const { return rows_; }
  int cursorRow() const { return curRow_; }
  int cursorCol() const { return curCol_; }
  CursorShape cursorShape() const { return shape_; }
  const std::vector<SoundEvent>& sounds() const { return sound_.events(); }
  void clearSounds() { sound_.clear(); }

  // --- Backend
  bool setSize(int rows, int cols) override;
  void putCell(int row, int col, Cell cell) override;
  void setCursor(int row, int col, CursorShape shape) override;
  void flush() override { ++flushes_; }
  bool hasColour() const override { return colour_; }
  bool needsFullRedraw() override {
    const bool r = resized_;
    resized_ = false;
    return r;
  }
  // The next scripted key; with none left: a timed wait lets the clock run for its time and
  // returns 0, a wait for ever throws KeysExhausted.
  int poll(double seconds) override;
  void tone(double hertz, double length) override { sound_.tone(hertz, length); }
  void bell() override { sound_.bell(); }

 private:
  struct Step {
    int key;        // the key, or 0 for a pause or a resize
    double pause;   // seconds left of a pause
    int resize = 0; // the device's new rows
  };
  Clock& clock_;
  bool colour_;
  std::deque<Step> script_;
  std::vector<Cell> cells_;
  int rows_ = 0;
  int cols_ = 0;
  int deviceRows_ = 0;
  bool fits_ = true;
  bool resized_ = false;
  int flushes_ = 0;
  int curRow_ = 0;
  int curCol_ = 0;
  CursorShape shape_ = CursorShape::Underline;
  RecordedSound sound_;
};

}  // namespace rt::term
