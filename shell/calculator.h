// The pop-up desk calculator (F9): four operations, percent, square root and a memory, drawn
// over whatever is showing and put away again; its total and memory last for the whole run.
#pragma once
#include <optional>

#include "runtime/keys/hotkeys.h"
#include "runtime/value/value.h"
#include "shell/session.h"

namespace shell {

// The names of the run's total and memory among the session's named variables.
inline constexpr const char* kCalcTotalVar = "calc_a_c_c";
inline constexpr const char* kCalcMemoryVar = "calc_m_e_m";

// The F9 entry: runs the calculator in menu mode at column 40. The hot key's values are ignored.
void openCalculator(Session& s);
void openCalculator(Session& s, const rt::HotKeyArgs& args);

// Records the caller's colour and cursor shape, runs the calculator and puts both back afterwards. Without
// arguments menu mode at column 40; a menu flag that is not logical counts as false, a missing
// column or one that is not a number as 40.
void runCalculatorKeepingLook(Session& s);
void runCalculatorKeepingLook(Session& s, const rt::Value& menu, const std::optional<rt::Value>& column = {});

// The calculator itself: draws it at left column 40 in menu mode or when `column` is above 45,
// else at `column`, runs its keys until X or Esc, then puts the whole screen and the cursor
// position back. Returns the total (which is also kept in the session for the next opening).
double runCalculator(Session& s, bool menu, int column);

// One key of the calculator's wait (no time-out): its code, and its character upper-cased (0 for a
// key that is no character, such as a function key).
struct CalcKey {
  int code = 0;
  char ch = 0;
};
CalcKey waitCalculatorKey(Session& s);

}  // namespace shell
