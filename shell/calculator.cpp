// The calculator's window, display and key loop.
#include "shell/calculator.h"

#include <cmath>
#include <string>

#include "runtime/keys/keys.h"
#include "runtime/value/number.h"
#include "shell/calculatorkeys.h"
#include "shell/windows.h"

namespace shell {
namespace {

// Eleven whole digits and two decimals. shown() formats every display value with it.
constexpr const char* kPicture = "99999999999.99";
constexpr const char* kSingle = "\xda\xc4\xbf\xb3\xd9\xc4\xc0\xb3";
constexpr const char* kDouble = "\xc9\xcd\xbb\xba\xbc\xcd\xc8\xba";
constexpr int kMenuColumn = 40;

// The key boxes: their top rows, their column spans and labels (offsets from the left column).
constexpr int kKeyRows[] = {7, 10, 13, 16};
// Indexed by key column k: box k spans c + kBoxLeft[k] to c + kBoxRight[k], and its two-character
// label kLabels[r][k] starts at c + kLabelCol[k].
constexpr int kBoxLeft[] = {5, 10, 14, 18, 23, 27};
constexpr int kBoxRight[] = {8, 13, 17, 21, 26, 30};
constexpr int kLabelCol[] = {6, 11, 15, 19, 24, 28};
constexpr const char* kLabels[4][6] = {{"AC", " 7", " 8", " 9", " /", " R"},
                                       {"MR", " 4", " 5", " 6", " *", " %"},
                                       {"M-", " 1", " 2", " 3", " -", "CE"},
                                       {"M+", " 0", " .", " =", " +", "C "}};

std::string shown(double v) {
  // An infinite or NaN value, such as one from a product that overflows, shows as stars the width
  // of the picture.
  if (!std::isfinite(v)) return "***********.**";
  return rt::pictureNumber(v, kPicture);
}

double numberVar(const rt::Variables& vars, const char* name) {
  const rt::Value v = vars.get(name);
  // A variable that is unset or not a number reads as 0.
  return v.isNumber() ? v.asNumber() : 0;
}

void draw(Session& s, int c) {
  rt::Screen& scr = s.t.screen();
  openWindow(s, 2, c, 23, c + 35, "Calculadora", {}, s.g.colvauxi, s.g.coltitle, s.g.colvauxi);
  const uint8_t attr = scr.currentAttr();
  scr.box(4, c + 5, 6, c + 30, kDouble, attr);
  for (int r = 0; r < 4; ++r) {
    for (int k = 0; k < 6; ++k) {
      scr.box(kKeyRows[r], c + kBoxLeft[k], kKeyRows[r] + 2, c + kBoxRight[k], kSingle, attr);
      scr.write(kKeyRows[r] + 1, c + kLabelCol[k], kLabels[r][k], attr);
    }
  }
  scr.write(20, c + 5, "Memoria", attr);
  scr.box(19, c + 12, 21, c + 30, kSingle, attr);
  scr.write(22, c + 14, " X = SALIR", attr);
}

void display(Session& s, int c, const CalcState& st) {
  rt::Screen& scr = s.t.screen();
  const uint8_t attr = scr.currentAttr();
  scr.write(20, c + 15, shown(st.memory), attr);
  // The operation column shows "T" while the total is displayed, otherwise the pending operation
  // character.
  scr.write(5, c + 7, std::string(1, st.totalShown ? 'T' : st.op), attr);
  scr.write(5, c + 13, shown(st.totalShown ? st.total : st.number()), attr);
}

}  // namespace

void openCalculator(Session& s) { runCalculatorKeepingLook(s); }

void openCalculator(Session& s, const rt::HotKeyArgs&) { openCalculator(s); }

void runCalculatorKeepingLook(Session& s) {
  runCalculatorKeepingLook(s, rt::Value::logical(true), std::nullopt);
}

void runCalculatorKeepingLook(Session& s, const rt::Value& menu, const std::optional<rt::Value>& column) {
  rt::Screen& scr = s.t.screen();
  const std::string colour = scr.colourText();
  const rt::CursorShape shape = scr.cursorShape();
  // Any column that is given but is not a number falls back to 40, the same as a missing one.
  const int col = column && column->isNumber() ? static_cast<int>(column->asNumber()) : kMenuColumn;
  runCalculator(s, menu.asLogical(), col);
  scr.setColour(colour);
  scr.setCursorShape(shape);
}

CalcKey waitCalculatorKey(Session& s) {
  CalcKey key;
  key.code = s.t.keyboard().wait(0);
  // Only codes 1 to 255 get a character. Any other code leaves ch at 0, so calcKey can only match
  // it as Enter or Esc, and otherwise it rings the bell.
  if (key.code > 0 && key.code < 256) {
    char ch = static_cast<char>(key.code);
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    key.ch = ch;
  }
  return key;
}

double runCalculator(Session& s, bool menu, int column) {
  rt::Screen& scr = s.t.screen();
  rt::Variables& vars = s.t.variables();
  // The window spans columns c to c + 35. A column above 45 is forced to 40: for example, 50 draws
  // at 40.
  const int c = menu || column > 45 ? kMenuColumn : column;
  const int cursorRow = scr.cursorRow();
  const int cursorCol = scr.cursorCol();
  // The screen and cursor are recorded before anything is drawn, so the restore after the loop
  // removes the whole window.
  const std::string saved = scr.saveAll();

  // Seeded only on the first opening. Later openings resume the total and memory left by the
  // previous one.
  if (!vars.get(kCalcTotalVar).isNumber()) vars.set(kCalcTotalVar, rt::Value::number(0));
  if (!vars.get(kCalcMemoryVar).isNumber()) vars.set(kCalcMemoryVar, rt::Value::number(0));
  CalcState st = openCalc(numberVar(vars, kCalcTotalVar), numberVar(vars, kCalcMemoryVar));

  draw(s, c);
  for (;;) {
    display(s, c, st);
    const CalcKey key = waitCalculatorKey(s);
    const CalcOutcome out = calcKey(st, key.code, key.ch);
    // Stored with two decimals after every key, including the closing one, so the next opening
    // starts from the state left here.
    vars.set(kCalcTotalVar, rt::Value::number(st.total, 2));
    vars.set(kCalcMemoryVar, rt::Value::number(st.memory, 2));
    if (out == CalcOutcome::Close) break;
    // Bell comes back for a key that matched nothing. The loop continues with the state unchanged.
    if (out == CalcOutcome::Bell) s.t.sound().bell();
  }

  scr.restoreAll(saved);
  scr.setCursor(cursorRow, cursorCol);
  return st.total;
}

}  // namespace shell
