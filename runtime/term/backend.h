// What a terminal backend offers: a few output primitives (a cell, the cursor, a flush), key
// input already decoded to the program's key codes, and sound. Display drives it from a Screen.
#pragma once
#include "runtime/keys/keysource.h"
#include "runtime/keys/sound.h"
#include "runtime/screen/screen.h"

namespace rt::term {

class Backend : public KeySource, public Sound {
 public:
  // Prepares a frame of `rows` x `cols` cells; called before the first frame and after every
  // change of size. Returns false when the device cannot show it (a terminal too small), in which
  // case the backend shows its own message instead and cells sent until the next size are dropped.
  virtual bool setSize(int rows, int cols) = 0;
  // Sends one cell (CP437 byte and attribute) to row, col of the frame.
  virtual void putCell(int row, int col, Cell cell) = 0;
  // Places the cursor and sets its shape (None hides it).
  virtual void setCursor(int row, int col, CursorShape shape) = 0;
  // Makes everything sent since the last flush visible.
  virtual void flush() = 0;
  // True when the device shows colours (the program's colour-or-monochrome test).
  virtual bool hasColour() const = 0;
  // True when the device lost its picture (resized, redrawn) and every cell must be sent again.
  virtual bool needsFullRedraw() { return false; }
  // Gives the device back to the system while another program (the command interpreter) runs
  // in it, and takes it again afterwards; the next refresh then sends every cell.
  virtual void suspend() {}
  virtual void resume() {}
};

}  // namespace rt::term
