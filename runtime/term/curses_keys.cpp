// ncurses key codes to the program's key codes.
#include "runtime/term/curses_keys.h"

#include <curses.h>

#include "runtime/keys/keys.h"

namespace rt::term {

int keyFromCurses(int code) {
  // xterm numbering: F13-F24 shifted, F25-F36 with Ctrl, F37-F48 Ctrl-Shift, F49-F60 with Alt.
  if (code >= KEY_F(1) && code <= KEY_F(60)) {
    int n = code - KEY_F(0);
    if (n <= 12) return key::f(n);
    if (n <= 24) return key::shiftF(n - 12);
    if (n <= 36) return key::ctrlF(n - 24);
    if (n <= 48) return key::ctrlF(n - 36);
    return key::altF(n - 48);
  }
  switch (code) {
    case KEY_UP: return key::Up;
    case KEY_DOWN: return key::Down;
    case KEY_LEFT: return key::Left;
    case KEY_RIGHT: return key::Right;
    // The keypad's corner codes A1, A3, C1 and C3 give the same keys as Home, PgUp, End and PgDn.
    case KEY_HOME: case KEY_A1: return key::Home;
    case KEY_END: case KEY_C1: return key::End;
    case KEY_PPAGE: case KEY_A3: return key::PgUp;
    case KEY_NPAGE: case KEY_C3: return key::PgDn;
    case KEY_IC: return key::Ins;
    case KEY_DC: return key::Del;
    case KEY_BACKSPACE: return key::Backspace;
    case KEY_ENTER: return key::Enter;
    case KEY_BTAB: return key::ShiftTab;
    // Shifted cursor and editing keys lose the Shift and give the plain key.
    case KEY_SLEFT: return key::Left;
    case KEY_SRIGHT: return key::Right;
    case KEY_SHOME: return key::Home;
    case KEY_SEND: return key::End;
    case KEY_SDC: return key::Del;
    case KEY_SIC: return key::Ins;
    default: return 0;
  }
}

}  // namespace rt::term
