// The calculator's key table: immediate, strictly left-to-right arithmetic with a memory.
#include "shell/calculatorkeys.h"

#include <cmath>

namespace shell {
namespace {

constexpr int kEnter = 13;
constexpr int kEsc = 27;

bool isOperationKey(char ch) {
  return ch == '+' || ch == '-' || ch == '*' || ch == '/' || ch == 'R' || ch == '%';
}

void clearNumber(CalcState& st) {
  st.whole = 0;
  st.fraction = 0;
}

// Applies the pending operation to the total; `key` is the operation key pressed ('%' turns
// plus and minus into a percentage of the total).
void applyPending(CalcState& st, char key) {
  // The typed number is the operand. For 'R' it is ignored, because only the total is rooted.
  const double n = st.number();
  switch (st.op) {
    case '+':
      // '%' after a pending '+': a total of 200 and a number of 10 give 200 + 200 * 0.01 * 10 =
      // 220.
      st.total = key == '%' ? st.total + st.total * 0.01 * n : st.total + n;
      break;
    case '-':
      st.total = key == '%' ? st.total - st.total * 0.01 * n : st.total - n;
      break;
    case '*':
      st.total = st.total * n;
      break;
    case '/':
      // Dividing by zero sets the total to 0 instead of an infinite value.
      st.total = n == 0 ? 0 : st.total / n;
      break;
    case 'R':
      st.total = st.total < 0 ? 0 : std::sqrt(st.total);  // no root of a negative total: 0
      break;
    default:
      break;
  }
}

void digit(CalcState& st, int d) {
  // After Enter, or with no pending operation, a digit starts a new calculation: the total is
  // cleared and '+' is made pending, so the number becomes the total on the next operation.
  if (st.afterEnter || st.op == ' ') {
    st.total = 0;
    clearNumber(st);
    st.op = '+';
  }
  st.totalShown = false;
  if (!st.point) {
    st.whole = st.whole * 10 + d;
  } else if (st.divisor < 1000) {
    st.fraction += static_cast<double>(d) / st.divisor;
    st.divisor *= 10;
  }
}

// Operation keys and Enter without a prefix.
void operation(CalcState& st, char ch, bool enter) {
  st.totalShown = true;
  // Right after Enter the result is already applied, so an operation key only sets the new
  // operation. Typing 2 + 3 Enter * 4 Enter gives 5, then 20. Because Enter keeps op and the
  // number, a second Enter repeats the last step: 20 * 4 = 80.
  if (enter || !st.afterEnter) applyPending(st, ch);
  st.point = false;
  if (enter) return;
  if (ch == '%') {
    // '%' leaves no operation pending, so the next digit starts a new calculation.
    st.op = ' ';
  } else {
    st.op = ch;
  }
  clearNumber(st);
}

// Clears the total and the number; `memoryToo` for all clear.
void clearAll(CalcState& st, bool memoryToo) {
  st.total = 0;
  clearNumber(st);
  if (memoryToo) st.memory = 0;
  st.point = false;
  st.op = ' ';
  st.prefix = ' ';
  st.totalShown = true;
}

// Memory plus or minus: the total goes into the memory.
void memoryAdd(CalcState& st, double sign) {
  st.memory = st.memory + sign * st.total;
  clearNumber(st);
  st.point = false;
  st.op = ' ';
  st.prefix = ' ';
  st.totalShown = true;
}

CalcOutcome act(CalcState& st, int code, char ch) {
  const bool enter = code == kEnter;
  if (ch >= '0' && ch <= '9') {
    digit(st, ch - '0');
    return CalcOutcome::Done;
  }
  if (ch == '.') {
    st.totalShown = false;
    st.point = true;
    st.divisor = 10;
    return CalcOutcome::Done;
  }
  // While a prefix is pending, operation keys and Enter skip this branch and complete the two-key
  // commands below (AC, MC, CE, C Enter, MR, M+, M-).
  if (st.prefix == ' ' && (enter || isOperationKey(ch))) {
    operation(st, ch, enter);
    return CalcOutcome::Done;
  }
  if (ch == 'A' || ch == 'M') {
    st.prefix = ch;
    return CalcOutcome::Done;
  }
  if (ch == 'C' && st.prefix == ' ') {
    st.prefix = 'C';
    return CalcOutcome::Done;
  }
  if (ch == 'C' && st.prefix == 'A') {
    clearAll(st, true);
    return CalcOutcome::Done;
  }
  if (ch == 'C' && st.prefix == 'M') {
    st.memory = 0;
    st.prefix = ' ';
    return CalcOutcome::Done;
  }
  if (ch == 'E' && st.prefix == 'C') {
    clearNumber(st);
    st.point = false;
    st.op = ' ';
    st.prefix = ' ';
    st.totalShown = false;
    return CalcOutcome::Done;
  }
  if (enter && st.prefix == 'C') {
    clearAll(st, false);
    return CalcOutcome::Done;
  }
  if (st.prefix == 'M' && ch == 'R') {
    // The whole memory value, fraction included, becomes the number. fraction is zeroed so it is
    // not counted twice.
    st.whole = st.memory;
    st.fraction = 0;
    st.point = false;
    st.totalShown = false;
    st.prefix = ' ';
    return CalcOutcome::Done;
  }
  if (st.prefix == 'M' && (ch == '-' || ch == '+')) {
    memoryAdd(st, ch == '-' ? -1.0 : 1.0);
    return CalcOutcome::Done;
  }
  // A key that matches nothing here rings the bell and leaves any pending prefix in place.
  if (ch == 'X' || code == kEsc) return CalcOutcome::Close;
  return CalcOutcome::Bell;
}

}  // namespace

CalcState openCalc(double total, double memory) {
  CalcState st;
  st.total = total;
  st.memory = memory;
  return st;
}

CalcOutcome calcKey(CalcState& st, int code, char ch) {
  const CalcOutcome out = act(st, code, ch);
  // Close leaves afterEnter as it was. Every other key sets it only when that key was Enter, and
  // this is what lets the next digit or operation key treat the result as finished.
  if (out != CalcOutcome::Close) st.afterEnter = code == kEnter;
  return out;
}

}  // namespace shell
