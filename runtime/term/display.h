// A Screen shown through a Backend: refresh() sends the cells that changed since the last one.
// As the keyboard's key source it refreshes before every wait, so the user sees what was drawn.
// While the terminal is too small for the screen (the backend shows its own message), keys act on
// nothing the user can see: they do nothing, except Esc, which takes the screen back to 25 rows.
#pragma once
#include "runtime/keys/keysource.h"
#include "runtime/screen/screen.h"
#include "runtime/term/backend.h"

namespace rt::term {

class Display : public KeySource {
 public:
  // Shows `screen` on `backend`; both must outlive the display. Tells the screen whether the
  // backend shows colours.
  Display(Screen& screen, Backend& backend);
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // Sends the damaged cells (all cells after a size change or when the backend lost its picture),
  // the cursor, and flushes. Returns the number of cells sent.
  int refresh();
  // Refreshes, then waits for a key from the backend (KeySource contract). While the screen does
  // not fit the terminal every key is swallowed (0, as no key); Esc then switches a screen of more
  // rows to 25, keeping what its top 25 rows hold, and is given as key::RowsReset.
  int poll(double seconds) override;
  // Whether the backend showed the screen at the last refresh (false: its too-small message).
  bool shown() const { return shown_; }

  Screen& screen() { return screen_; }
  Backend& backend() { return backend_; }

 private:
  Screen& screen_;
  Backend& backend_;
  int shownRows_ = 0;  // the height the backend was last set to (0: never)
  bool shown_ = true;  // false while the backend cannot show the size
};

}  // namespace rt::term
