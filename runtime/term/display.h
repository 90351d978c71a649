// A Screen shown through a Backend: refresh() sends the cells that changed since the last one.
// As the keyboard's key source it refreshes before every wait, so the user sees what was drawn.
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
  // Refreshes, then waits for a key from the backend (KeySource contract).
  int poll(double seconds) override;

  Screen& screen() { return screen_; }
  Backend& backend() { return backend_; }

 private:
  Screen& screen_;
  Backend& backend_;
  int shownRows_ = 0;  // the height the backend was last set to (0: never)
  bool shown_ = true;  // false while the backend cannot show the size
};

}  // namespace rt::term
