// A small program for the end-to-end test: through the ncurses backend it draws a desktop, a
// framed, titled, shadowed window and a row of special glyphs, then shows the code of every key
// until Esc (exit 0) or 30 seconds without a key (exit 2). The exit code is also written to the
// file named by the first argument, when given, once the terminal has been given back.
#include <cstdio>
#include <string>

#include "runtime/keys/keyboard.h"
#include "runtime/screen/colour.h"
#include "runtime/screen/cp437.h"
#include "runtime/screen/screen.h"
#include "runtime/term/display.h"
#include "runtime/term/ncurses_backend.h"
#include "runtime/value/error.h"

namespace {

// The window of the error boxes: title bar on row `top`, frame below it, "Esc" mark, shadow two
// columns wide.
void drawWindow(rt::Screen& s, int top, int left, int bottom, int right, const std::string& title) {
  s.setColour("W/B,W+/R");
  const uint8_t window = s.standardAttr();
  s.clear(top, left, bottom, right);
  s.box(top + 1, left, bottom, right, rt::utf8ToCp437("╔═╗║╝═╚║"), rt::parsePair("W+/B"));
  s.box(top, left, top, right, std::string(9, '\xB0'), rt::parsePair("W+/BG"));
  s.write(top, left + (right - left - static_cast<int>(title.size())) / 2 + 1, title, rt::parsePair("W+/BG"));
  s.write(bottom, right - 6, rt::utf8ToCp437("┤   ├"), rt::parsePair("W+/B"));
  s.write(bottom, right - 5, "Esc", rt::parsePair("GR+/B"));
  s.setAttr(bottom + 1, left + 2, bottom + 1, right + 2, rt::kShadowAttr);
  s.setAttr(top + 1, right + 1, bottom, right + 2, rt::kShadowAttr);
  s.write(top + 3, left + 2, "Ventana de prueba", window);
}

}  // namespace

int show() {
  rt::SystemClock clock;
  try {
    rt::term::NcursesBackend backend(clock);
    rt::Screen screen;
    rt::term::Display display(screen, backend);
    rt::Keyboard keyboard(display, clock);
    screen.fill(0, 0, screen.maxRow(), screen.maxCol(), 0xB0, rt::parsePair("BG/B"));
    screen.write(2, 2, std::string("\x07\x18\x19\x1A\x1B\xA5\xA7\xDB\x00", 9), rt::parsePair("BR+*/GR"));
    drawWindow(screen, 10, 20, 15, 60, "E r r o r");
    screen.setCursorShape(rt::CursorShape::None);
    for (;;) {
      int k = keyboard.wait(30);
      if (k == 0) return 2;
      if (k == rt::key::Esc) return 0;
      char line[40];
      std::snprintf(line, sizeof line, "Tecla: %-8d", k);
      screen.write(22, 0, line, 0x07);
    }
  } catch (const rt::Error& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

int main(int argc, char** argv) {
  int code = show();
  if (argc > 1) {
    if (FILE* f = std::fopen(argv[1], "w")) {
      std::fprintf(f, "%d\n", code);
      std::fclose(f);
    }
  }
  return code;
}
