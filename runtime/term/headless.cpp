// The headless backend: a copy of the cells shown, scripted keys, recorded sounds.
#include "runtime/term/headless.h"

namespace rt::term {

void HeadlessBackend::pushText(std::string_view bytes) {
  // Zero bytes are skipped, because a step with key 0 is a pause or a resize.
  for (unsigned char b : bytes)
    if (b) pushKey(b);
}

void HeadlessBackend::pushPause(double seconds) {
  // A pause of zero or fewer seconds adds no step.
  if (seconds > 0) script_.push_back({0, seconds});
}

Cell HeadlessBackend::shown(int row, int col) const {
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return Cell{};
  return cells_[static_cast<size_t>(row) * cols_ + col];
}

bool HeadlessBackend::setSize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  cells_.assign(static_cast<size_t>(rows) * cols, Cell{});
  // With deviceRows_ at 0, any height fits.
  fits_ = deviceRows_ == 0 || rows <= deviceRows_;
  return fits_;
}

void HeadlessBackend::putCell(int row, int col, Cell cell) {
  // Cells sent to a frame that does not fit are dropped.
  if (!fits_ || row < 0 || row >= rows_ || col < 0 || col >= cols_) return;
  cells_[static_cast<size_t>(row) * cols_ + col] = cell;
}

void HeadlessBackend::setCursor(int row, int col, CursorShape shape) {
  curRow_ = row;
  curCol_ = col;
  shape_ = shape;
}

int HeadlessBackend::poll(double seconds) {
  if (!script_.empty()) {
    Step& s = script_.front();
    if (s.key) {
      int k = s.key;
      script_.pop_front();
      return k;
    }
    if (s.resize) {
      deviceRows_ = s.resize;
      // resized_ makes the next needsFullRedraw() true, so the next refresh calls setSize against
      // the new rows.
      resized_ = true;
      script_.pop_front();
      return 0;
    }
    // A pause: the clock runs for the part of it that this wait covers.
    double run = seconds < 0 || seconds >= s.pause ? s.pause : seconds;
    clock_.sleep(run);
    s.pause -= run;
    // A tiny remainder left by the subtraction counts as done.
    if (s.pause <= 1e-9) script_.pop_front();
    return 0;
  }
  if (seconds < 0) throw KeysExhausted();
  if (seconds > 0) clock_.sleep(seconds);
  return 0;
}

}  // namespace rt::term
