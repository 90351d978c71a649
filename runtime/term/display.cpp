// Sending the changed cells of a screen to a backend.
#include "runtime/term/display.h"

#include <string>

#include "runtime/keys/keys.h"

namespace rt::term {

Display::Display(Screen& screen, Backend& backend) : screen_(screen), backend_(backend) {
  screen_.setColourDisplay(backend_.hasColour());
}

int Display::refresh() {
  // shownRows_ starts at 0, so the first refresh always sets the size; each later change of height
  // sets it again and resends every cell.
  if (shownRows_ != screen_.rows()) {
    shownRows_ = screen_.rows();
    shown_ = backend_.setSize(screen_.rows(), screen_.cols());
    screen_.touchAll();
  }
  // A backend that lost its picture gets its size set again, which also tells whether the device's
  // new size still fits.
  if (backend_.needsFullRedraw()) {
    shown_ = backend_.setSize(screen_.rows(), screen_.cols());
    screen_.touchAll();
  }
  int sent = 0;
  if (shown_) {
    for (int row = 0; row < screen_.rows(); ++row) {
      RowDamage d = screen_.damage(row);
      for (int col = d.first; col <= d.last; ++col) {
        backend_.putCell(row, col, screen_.cell(row, col));
        ++sent;
      }
    }
    screen_.markClean();
    int r = screen_.cursorRow(), c = screen_.cursorCol();
    // A write may leave the cursor past the edge; it is clamped, so column 80 becomes 79.
    r = r < 0 ? 0 : r > screen_.maxRow() ? screen_.maxRow() : r;
    c = c < 0 ? 0 : c > screen_.maxCol() ? screen_.maxCol() : c;
    backend_.setCursor(r, c, screen_.cursorShape());
  }
  // Flushed even when not shown, so the backend's own message appears.
  backend_.flush();
  return sent;
}

int Display::poll(double seconds) {
  refresh();
  if (shown_) return backend_.poll(seconds);
  const int k = backend_.poll(seconds);
  if (k != key::Esc || screen_.rows() == 25) return 0;
  // setRows clears the screen, so the top 25 rows are saved first and put back after.
  const std::string top = screen_.save(0, 0, 24, screen_.maxCol());
  screen_.setRows(25);
  screen_.restore(0, 0, 24, screen_.maxCol(), top);
  // The new height differs from shownRows_, so this refresh sets the size and sends every cell.
  refresh();
  return key::RowsReset;
}

}  // namespace rt::term
