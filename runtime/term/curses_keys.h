// The program's key code for a key code of ncurses (KEY_UP, KEY_F(25), …), kept apart so that a
// test can check the table without a terminal.
#pragma once

namespace rt::term {

// The key for an ncurses function-key code; 0 for codes the program has no key for (also
// KEY_RESIZE, which the backend handles itself).
int keyFromCurses(int code);

}  // namespace rt::term
