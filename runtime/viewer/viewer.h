// The read-only text viewer: a text shown in a rectangle of the screen (the whole screen or a
// window), scrolled up and down and sideways, with a program handler called on every key.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/keys/keyboard.h"
#include "runtime/screen/screen.h"

namespace rt::viewer {

class Viewer {
 public:
  // Called on every key before the viewer acts on it; it reads the key itself (Keyboard::lastKey)
  // and may put keys into the type-ahead buffer, which the viewer then reads like typed ones.
  using KeyHandler = std::function<void()>;

  // Reads keys from `keyboard` and draws on `screen`; both must outlive this object.
  Viewer(Screen& screen, Keyboard& keyboard) : screen_(screen), keyboard_(keyboard) {}
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  // Shows `text` (CP437 bytes) in rows top..bottom, columns left..right, in the standard colour,
  // lines cut at `lineLength` columns, until Esc. Up/Down scroll a line, PgUp/PgDn a page,
  // Ctrl-PgUp/Ctrl-PgDn go to the first and the last page; Left/Right scroll one column sideways
  // when the line length is wider than the rectangle, Home and End go to the left and right edges.
  // Nothing of the text can be changed. The rectangle keeps the last picture.
  void run(std::string_view text, int top, int left, int bottom, int right, int lineLength,
           const KeyHandler& handler = {});

  // Where the view stood when run() ended (0-based first line and first column), for tests.
  int topLine() const { return top_; }
  int leftColumn() const { return leftCol_; }

 private:
  void paint(const std::vector<std::string>& lines, int top, int left, int bottom, int right);

  Screen& screen_;
  Keyboard& keyboard_;
  int top_ = 0;
  int leftCol_ = 0;
};

}  // namespace rt::viewer
