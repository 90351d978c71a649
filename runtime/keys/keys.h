// The key codes of the program: plain characters are their CP437 byte (1-255); the other keys
// carry the classic PC codes below (control keys 1-31, function keys negative, Alt keys from 272).
#pragma once

namespace rt::key {

inline constexpr int None = 0;  // no key (a wait that timed out)

// Editing and movement keys.
inline constexpr int Home = 1;
inline constexpr int CtrlRight = 2;
inline constexpr int PgDn = 3;
inline constexpr int Right = 4;
inline constexpr int Up = 5;
inline constexpr int End = 6;
inline constexpr int Del = 7;
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int CtrlEnter = 10;
inline constexpr int Enter = 13;
inline constexpr int PgUp = 18;
inline constexpr int Left = 19;
inline constexpr int Ins = 22;
inline constexpr int CtrlEnd = 23;
inline constexpr int Down = 24;
inline constexpr int CtrlLeft = 26;
inline constexpr int Esc = 27;
inline constexpr int CtrlHome = 29;
inline constexpr int CtrlPgDn = 30;
inline constexpr int CtrlPgUp = 31;
inline constexpr int Space = 32;
inline constexpr int ShiftTab = 271;
inline constexpr int CtrlUp = 397;
inline constexpr int CtrlDown = 401;

// Control letters: Ctrl-A is 1 … Ctrl-Z is 26 (several share codes with the keys above).
constexpr int ctrl(char letter) { return (letter | 0x20) - 'a' + 1; }

// Function keys. F1 is 28; F2 … F10 are -1 … -9; F11, F12 are -40, -41.
inline constexpr int F1 = 28;
inline constexpr int F2 = -1;
inline constexpr int F3 = -2;
inline constexpr int F4 = -3;
inline constexpr int F5 = -4;
inline constexpr int F6 = -5;
inline constexpr int F7 = -6;
inline constexpr int F8 = -7;
inline constexpr int F9 = -8;
inline constexpr int F10 = -9;
inline constexpr int F11 = -40;
inline constexpr int F12 = -41;
// Shifted, Ctrl and Alt function keys n = 1 … 10: Shift -10 … -19, Ctrl -20 … -29, Alt -30 … -39;
// n = 11, 12: Shift -42, -43, Ctrl -44, -45, Alt -46, -47.
constexpr int f(int n) { return n == 1 ? F1 : n <= 10 ? 1 - n : n == 11 ? F11 : F12; }
constexpr int shiftF(int n) { return n <= 10 ? -9 - n : -31 - n; }
constexpr int ctrlF(int n) { return n <= 10 ? -19 - n : -33 - n; }
constexpr int altF(int n) { return n <= 10 ? -29 - n : -35 - n; }
inline constexpr int CtrlF1 = -20;
inline constexpr int CtrlF2 = -21;

// Alt letters by the PC scan code of the letter: Alt-Q 272 … Alt-P 281, Alt-A 286 … Alt-L 294,
// Alt-Z 300 … Alt-M 306. Returns 0 for a byte that is not a letter.
constexpr int alt(char letter) {
  constexpr const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  constexpr int starts[] = {272, 286, 300};
  char c = static_cast<char>(letter | 0x20);
  for (int r = 0; r < 3; ++r)
    for (int i = 0; rows[r][i]; ++i)
      if (rows[r][i] == c) return starts[r] + i;
  return 0;
}
// Alt digits: Alt-1 376 … Alt-9 384, Alt-0 385. Returns 0 for a byte that is not a digit.
constexpr int altDigit(char digit) {
  return digit == '0' ? 385 : (digit >= '1' && digit <= '9') ? 375 + (digit - '0') : 0;
}
inline constexpr int AltC = 302;  // the abort key
inline constexpr int AltG = 290;
inline constexpr int AltS = 287;
inline constexpr int AltT = 276;
inline constexpr int AltV = 303;

// Not a key of the keyboard: what a wait returns after the display, unable to show the screen's
// height in the terminal, went back to 25 rows at the user's Esc. A screen drawn for its height
// draws itself again; elsewhere it is a key that does nothing.
inline constexpr int RowsReset = 0x7F00;

static_assert(alt('Q') == 272 && alt('p') == 281 && alt('A') == 286 && alt('L') == 294);
static_assert(alt('Z') == 300 && alt('M') == 306 && alt('C') == AltC && alt('G') == AltG);
static_assert(ctrlF(2) == CtrlF2 && f(10) == F10 && f(1) == F1 && altF(1) == -30);

}  // namespace rt::key
