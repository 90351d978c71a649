// The backend of a real terminal (xterm, tmux, the Linux console) through wide-character ncurses:
// CP437 cells as Unicode glyphs in 16 colours, keys decoded with a short Esc delay, beeps.
#pragma once
#include <memory>

#include "runtime/term/backend.h"
#include "runtime/value/date.h"

namespace rt::term {

class NcursesBackend : public Backend {
 public:
  // Takes over the terminal on standard input/output: raw keys (Ctrl-C does not end the program),
  // no echo, the locale set from the environment (C.UTF-8 when it has none that shows UTF-8).
  // Throws rt::Error when standard output is no terminal ncurses can drive. `clock` is the
  // program's clock (a system clock: the backend's waits take real time); it must outlive it.
  explicit NcursesBackend(Clock& clock);
  // Gives the terminal back as it was.
  ~NcursesBackend() override;
  NcursesBackend(const NcursesBackend&) = delete;
  NcursesBackend& operator=(const NcursesBackend&) = delete;

  bool setSize(int rows, int cols) override;
  void putCell(int row, int col, Cell cell) override;
  void setCursor(int row, int col, CursorShape shape) override;
  void flush() override;
  bool hasColour() const override;
  bool needsFullRedraw() override;
  void suspend() override;
  void resume() override;
  int poll(double seconds) override;
  void tone(double hertz, double length) override;
  void bell() override;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace rt::term
