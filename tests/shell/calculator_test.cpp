// The desk calculator on a headless screen: its key table through whole key sequences (running
// total, memory, percent, root, division by zero, the bell), its layout, and what it leaves behind.
#include "shell/calculator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/keys/keys.h"
#include "runtime/screen/colour.h"
#include "tests/support/harness.h"

namespace {

using rt::testing::Harness;
using shell::Session;
namespace key = rt::key;

// Scripts a sequence: "\r" is Enter; every other byte is its own key.
void script(Harness& h, const std::string& keys) {
  for (unsigned char c : keys) h.press(c == '\r' ? key::Enter : c);
}

// What the display showed while the calculator waited for its last key.
struct Shown {
  std::string indicator;
  std::string value;
  std::string memory;
};

Shown shownDisplay(Harness& h) {
  return {h.shownRowText(5).substr(47, 1), h.shownRowText(5).substr(53, 14), h.shownRowText(20).substr(55, 14)};
}

std::string pic(const char* trimmed) {
  std::string v(trimmed);
  return std::string(14 - v.size(), ' ') + v;
}

int bells(Harness& h) {
  int n = 0;
  for (const rt::SoundEvent& e : h.keys().sounds())
    if (e.hertz == 0) ++n;
  return n;
}

struct Case {
  const char* keys;       // typed after a fresh start of the program
  const char* indicator;  // "T" for the total, else the pending operation
  const char* value;
  const char* memory;
  int bells;
};

TEST(Calculator, KeySequences) {
  const Case cases[] = {
      {"", "T", "0.00", "0.00", 0},
      {"2+3\r", "T", "5.00", "0.00", 0},
      {"2+3\r\r", "T", "8.00", "0.00", 0},             // Enter again repeats the last operation
      {"2+3\r\r+1\r", "T", "9.00", "0.00", 0},         // an operation after Enter goes on
      {"2+3\r\r+1\r4\r", "T", "4.00", "0.00", 0},      // a digit after Enter starts anew
      {"2*3+4\r", "T", "10.00", "0.00", 0},            // left to right, no precedence
      {"200+10%", "T", "220.00", "0.00", 0},
      {"200-10%", "T", "180.00", "0.00", 0},
      {"200*10%", "T", "2000.00", "0.00", 0},
      {"200/10%", "T", "20.00", "0.00", 0},
      {"200+10%5", "+", "5.00", "0.00", 0},            // the number shows; a new calculation
      {"200+10%5\r", "T", "5.00", "0.00", 0},          // the digit started a new calculation
      {"9R\r", "T", "3.00", "0.00", 0},
      {"9RR", "T", "3.00", "0.00", 0},
      {"5/0\r", "T", "0.00", "0.00", 0},               // division by zero gives 0
      {"5/0\r\r", "T", "0.00", "0.00", 0},
      {"1.234", "+", "1.23", "0.00", 0},               // the third decimal is ignored
      {"1.5.5", "+", "2.00", "0.00", 0},               // a second point restarts the tenths
      {"2+3\r.5", "+", "3.50", "0.00", 0},             // the point keeps the number after Enter
      {"2+3\r.5\r", "T", "8.50", "0.00", 0},
      {"2+3CE", " ", "0.00", "0.00", 0},
      {"2+3CE4\r", "T", "4.00", "0.00", 0},            // clear entry drops the pending operation
      {"2+3CE+4\r", "T", "6.00", "0.00", 0},
      {"5M+", "T", "0.00", "0.00", 0},                 // memory plus adds the total, not the number
      {"7\rM+", "T", "7.00", "7.00", 0},
      {"7\rM+M+", "T", "7.00", "14.00", 0},
      {"7\rM-", "T", "7.00", "-7.00", 0},
      {"7\rM+AC", "T", "0.00", "0.00", 0},             // all clear clears the memory too
      {"7\rM+C\r", "T", "0.00", "7.00", 0},            // clear keeps the memory
      {"7\rM+MC", "T", "7.00", "0.00", 0},             // memory clear alone
      {"1.5AC7", "+", "7.00", "0.00", 0},              // all clear ends point mode
      {"2.5\rM+1.5MR", "+", "2.50", "2.50", 0},        // recall: the number is the memory
      {"2.5\rM+1.5MR3", "+", "28.00", "2.50", 0},      // a digit extends the recalled whole part
      {"2.5\rM+1.5MR3\r", "T", "28.00", "2.50", 0},
      {"A5C", "T", "0.00", "0.00", 0},                 // the prefix waits; the digit types
      {"A5", "+", "5.00", "0.00", 0},
      {"2M\r", "+", "2.00", "0.00", 1},                // M then Enter: the bell, M stays pending
      {"2M\r+", "T", "0.00", "0.00", 1},               // ... so "+" is memory plus (of the total 0)
      {"2=", "+", "2.00", "0.00", 1},                  // "=" is no key of the calculator
      {"2+3\r=+1\r", "T", "9.00", "0.00", 1},          // a bell key ends the after-Enter state
      {"2Q?", "+", "2.00", "0.00", 2},
      {"2CC", "+", "2.00", "0.00", 1},
      {"2A+", "+", "2.00", "0.00", 1},
      {"4m+a", "T", "0.00", "0.00", 0},                // lower case acts as capitals
      {"99999999999*10\r", "T", "**************", "0.00", 0},
      {"2-5\r", "T", "-3.00", "0.00", 0},
      {"2-5\rR", "T", "-3.00", "0.00", 0},             // after Enter "R" only becomes pending
      {"2-5R\r", "T", "0.00", "0.00", 0},              // no root of a negative total
  };
  Harness h;
  Session s{h.terminal(), {}};
  for (const Case& c : cases) {
    // A fresh start of the program: no total and no memory yet.
    s.t.variables().erase(shell::kCalcTotalVar);
    s.t.variables().erase(shell::kCalcMemoryVar);
    h.keys().clearSounds();
    script(h, c.keys);
    h.press(key::Esc);
    shell::openCalculator(s);
    const Shown shown = shownDisplay(h);
    EXPECT_EQ(shown.indicator, c.indicator) << '"' << c.keys << '"';
    const std::string value = c.value[0] == '*' ? std::string(c.value).replace(11, 1, ".") : pic(c.value);
    EXPECT_EQ(shown.value, value) << '"' << c.keys << '"';
    EXPECT_EQ(shown.memory, pic(c.memory)) << '"' << c.keys << '"';
    EXPECT_EQ(bells(h), c.bells) << '"' << c.keys << '"';
  }
}

TEST(Calculator, FunctionKeysRingTheBellAndChangeNothing) {
  Harness h;
  Session s{h.terminal(), {}};
  h.press({'4', key::F9, key::F10, key::Up, key::altF(3), '\r', key::Esc});
  shell::openCalculator(s);
  EXPECT_EQ(bells(h), 4);
  EXPECT_EQ(h.shownRowText(5).substr(53, 14), pic("4.00"));
}

TEST(Calculator, TotalAndMemoryLastBetweenOpenings) {
  Harness h;
  Session s{h.terminal(), {}};
  script(h, "6*7\rM+");
  h.press(key::Esc);
  shell::openCalculator(s);
  EXPECT_DOUBLE_EQ(s.t.variables().get(shell::kCalcTotalVar).asNumber(), 42);
  EXPECT_DOUBLE_EQ(s.t.variables().get(shell::kCalcMemoryVar).asNumber(), 42);

  // The next opening shows the last total and the memory, and goes on from them.
  h.press(key::Esc);
  shell::openCalculator(s);
  EXPECT_EQ(h.shownRowText(5).substr(47, 20), "T     " + pic("42.00"));
  EXPECT_EQ(h.shownRowText(20).substr(55, 14), pic("42.00"));
  script(h, "+8\r");
  h.press('X');
  shell::openCalculator(s);
  EXPECT_EQ(h.shownRowText(5).substr(53, 14), pic("50.00"));
}

TEST(Calculator, Layout) {
  Harness h;
  Session s{h.terminal(), {}};
  const shell::Globals& g = s.g;
  h.press(key::Esc);
  shell::openCalculator(s);
  const uint8_t aux = rt::firstPairAttr(g.colvauxi);

  // The title bar, the display box and the display.
  EXPECT_NE(h.shownRowText(2).find("Calculadora"), std::string::npos);
  EXPECT_EQ(h.shownAttr(2, 56), rt::firstPairAttr(g.coltitle));
  EXPECT_EQ(h.shownRowText(4).substr(45, 26), "\xc9" + std::string(24, '\xcd') + "\xbb");
  EXPECT_EQ(h.shownRowText(5).substr(45, 26), "\xba T     " + pic("0.00") + "   \xba");
  EXPECT_EQ(h.shownRowText(6).substr(45, 26), "\xc8" + std::string(24, '\xcd') + "\xbc");
  // The key boxes and their labels.
  EXPECT_EQ(h.shownRowText(7).substr(45, 26), "\xda\xc4\xc4\xbf \xda\xc4\xc4\xbf\xda\xc4\xc4\xbf\xda\xc4\xc4\xbf "
                                              "\xda\xc4\xc4\xbf\xda\xc4\xc4\xbf");
  const char* labels[] = {"\xb3" "AC\xb3 \xb3 7\xb3\xb3 8\xb3\xb3 9\xb3 \xb3 /\xb3\xb3 R\xb3",
                          "\xb3" "MR\xb3 \xb3 4\xb3\xb3 5\xb3\xb3 6\xb3 \xb3 *\xb3\xb3 %\xb3",
                          "\xb3" "M-\xb3 \xb3 1\xb3\xb3 2\xb3\xb3 3\xb3 \xb3 -\xb3\xb3" "CE\xb3",
                          "\xb3" "M+\xb3 \xb3 0\xb3\xb3 .\xb3\xb3 =\xb3 \xb3 +\xb3\xb3" "C \xb3"};
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(h.shownRowText(8 + 3 * r).substr(45, 26), labels[r]) << "label row " << 8 + 3 * r;
    EXPECT_EQ(h.shownRowText(9 + 3 * r).substr(45, 4), "\xc0\xc4\xc4\xd9");
  }
  // The memory line and the closing hint.
  EXPECT_EQ(h.shownRowText(19).substr(52, 19), "\xda" + std::string(17, '\xc4') + "\xbf");
  EXPECT_EQ(h.shownRowText(20).substr(45, 26), "Memoria\xb3  " + pic("0.00") + " \xb3");
  EXPECT_EQ(h.shownRowText(22).substr(54, 10), " X = SALIR");
  for (int c = 41; c <= 74; ++c) EXPECT_EQ(h.shownAttr(20, c), aux) << c;
  // The cursor rests after the value.
  EXPECT_EQ(h.keys().cursorRow(), 5);
  EXPECT_EQ(h.keys().cursorCol(), 67);
}

TEST(Calculator, ClosingPutsEverythingBack) {
  Harness h;
  Session s{h.terminal(), {}};
  rt::Screen& scr = h.terminal().screen();
  scr.setColour("GR+/B,N/W");
  for (int r = 0; r < 25; ++r) scr.write(r, 0, std::string(80, static_cast<char>('a' + r % 26)));
  scr.setCursor(3, 17);
  scr.setCursorShape(rt::CursorShape::Block);
  const std::string before = scr.saveAll();
  const std::string colour = scr.colourText();

  script(h, "12+3\r");
  h.press('x');
  shell::openCalculator(s);
  EXPECT_NE(h.shownRowText(5), h.rowText(5));  // it was drawn ...
  EXPECT_EQ(scr.saveAll(), before);             // ... and is gone
  EXPECT_EQ(scr.colourText(), colour);
  EXPECT_EQ(scr.cursorShape(), rt::CursorShape::Block);
  EXPECT_EQ(scr.cursorRow(), 3);
  EXPECT_EQ(scr.cursorCol(), 17);
}

TEST(Calculator, ColumnOutsideMenuMode) {
  Harness h;
  Session s{h.terminal(), {}};
  struct Place { rt::Value menu; std::optional<rt::Value> column; int left; };
  const Place places[] = {
      {rt::Value::logical(false), rt::Value::number(10), 10},
      {rt::Value::logical(false), rt::Value::number(46), 40},   // above 45: column 40
      {rt::Value::logical(true), rt::Value::number(10), 40},    // menu mode: column 40
      {rt::Value::text("N"), rt::Value::number(5), 5},          // a flag that is not logical is false
      {rt::Value::logical(false), rt::Value::text("10"), 40},   // a column that is no number: 40
      {rt::Value::logical(false), std::nullopt, 40},
  };
  for (const Place& p : places) {
    h.press(key::Esc);
    shell::runCalculatorKeepingLook(s, p.menu, p.column);
    EXPECT_EQ(h.shownRowText(22).substr(static_cast<size_t>(p.left + 14), 10), " X = SALIR") << p.left;
    EXPECT_EQ(h.shownRowText(5).substr(static_cast<size_t>(p.left + 7), 1), "T") << p.left;
  }
}

}  // namespace
