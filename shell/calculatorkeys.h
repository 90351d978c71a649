// The desk calculator's arithmetic: the total, the memory and the number being typed, changed one
// key at a time by the calculator's key table. No screen here; shell/calculator.h draws it.
#pragma once

namespace shell {

// The calculator's registers. `op` is the pending operation ('+', '-', '*', '/', 'R', or ' ' for
// none); `prefix` is the first key of a two-key command (' ', 'A', 'M' or 'C').
struct CalcState {
  double total = 0;
  double memory = 0;
  double whole = 0;      // the number being typed is whole + fraction
  double fraction = 0;
  bool point = false;    // digits go into the fraction
  int divisor = 10;      // the next fraction digit is worth 1 / divisor
  char op = '+';
  char prefix = ' ';
  bool totalShown = true;
  bool afterEnter = true;

  double number() const { return whole + fraction; }
};

// The state at every opening: the total and the memory carried over, everything else fresh.
CalcState openCalc(double total, double memory);

enum class CalcOutcome { Done, Bell, Close };

// One key: `code` is its key code (Enter 13, Esc 27 are taken by code), `ch` its character
// upper-cased (0 for a key that is no character). Returns Bell for a key that is not a command
// (the state is then unchanged but for the after-Enter flag), Close for X and Esc (unchanged).
CalcOutcome calcKey(CalcState& st, int code, char ch);

}  // namespace shell
