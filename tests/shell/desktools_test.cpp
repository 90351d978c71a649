// F9 and F10 as start-up binds them: the calculator and the calendar open from a form field and
// from the pull-down menu, and inside each other they are ordinary keys.
#include "shell/desktools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menufixture.h"
#include "runtime/forms/field.h"
#include "runtime/keys/keys.h"
#include "tests/support/harness.h"
#include "shell/calculator.h"
#include "shell/menuengine.h"
#include "shell/startupsettings.h"

namespace {

using rt::testing::Harness;
using shell::Session;
namespace key = rt::key;

struct ScriptEnded {};

// Counts the runs of the tool bound to `k` and still runs it.
void countRuns(Session& s, int k, int& runs) {
  rt::HotKeys& hot = s.t.keyboard().hotKeys();
  rt::HotKeyHandler tool = *hot.find(k);
  hot.set(k, [tool, &runs](const rt::HotKeyArgs& a) {
    ++runs;
    tool(a);
  });
}

// Guards a script: a wait that reads past the scripted keys fails the test instead of hanging.
void guard(Harness& h) {
  rt::Keyboard& kb = h.terminal().keyboard();
  kb.setAbortEnabled(true);
  kb.setAbortHandler([] { throw ScriptEnded(); });
  h.press(key::AltC);
}

int bells(Harness& h) {
  int n = 0;
  for (const rt::SoundEvent& e : h.keys().sounds()) n += e.hertz == 0;
  return n;
}

double total(Session& s) { return s.t.variables().get(shell::kCalcTotalVar).asNumber(); }

TEST(DeskTools, StartUpBindsF9AndF10) {
  Harness h;
  Session s{h.terminal(), {}};
  shell::setRunSettings(s);
  EXPECT_TRUE(s.t.keyboard().hotKeys().bound(key::F9));
  EXPECT_TRUE(s.t.keyboard().hotKeys().bound(key::F10));
}

TEST(DeskTools, FromAFormFieldAndNested) {
  Harness h;
  Session s{h.terminal(), {}};
  shell::bindDeskTools(s);
  int calcRuns = 0, calendarRuns = 0;
  countRuns(s, key::F9, calcRuns);
  countRuns(s, key::F10, calendarRuns);

  rt::Screen& scr = s.t.screen();
  scr.setColour("W/B,N/W");
  for (int r = 0; r < 25; ++r) scr.write(r, 0, std::string(80, '.'));
  rt::Value name = rt::Value::text("ABC   ");
  s.t.forms().add(rt::forms::Field::over(22, 10, "NOMBRE", name, "@!"));
  const std::string before = scr.saveAll();

  // In the calculator F10 and F9 only ring the bell; in the calendar F9 and F10 do nothing.
  h.press({key::F9, '2', '+', '3', key::Enter, key::F10, key::F9, key::Esc});
  h.press({key::F10, key::F9, key::F10, key::Down, key::Esc});
  h.press(key::Enter);
  guard(h);
  try {
    s.t.forms().read("TEST", 1);
  } catch (const ScriptEnded&) {
    ADD_FAILURE() << "a tool waited after the last key";
  }
  EXPECT_EQ(h.keys().scriptLeft(), 1u);
  EXPECT_EQ(calcRuns, 1);
  EXPECT_EQ(calendarRuns, 1);
  EXPECT_EQ(bells(h), 2);
  EXPECT_DOUBLE_EQ(total(s), 5);
  EXPECT_EQ(name.asText(), "ABC   ");  // the field keeps its value
  // Both tools are gone from the screen (the field's own row is drawn by the form).
  EXPECT_EQ(scr.save(0, 0, 21, 79), before.substr(0, 2 * 80 * 22));
}

TEST(DeskTools, FromThePullDownMenu) {
  menutest::MenuFixture f;
  shell::bindDeskTools(f.s);
  shell::PullDownMenu m;
  m.bar = {shell::MenuItem{"~Uno"}, shell::MenuItem{"~Dos"}};
  m.dropDowns = {{shell::MenuItem{"Alfa"}, shell::MenuItem{"Beta"}}, {shell::MenuItem{"Gamma"}}};
  int calcRuns = 0, calendarRuns = 0;
  countRuns(f.s, key::F9, calcRuns);
  countRuns(f.s, key::F10, calendarRuns);

  // With the bar alone and then with a drop-down open.
  const std::vector<int> keys = {key::F9, '6', '*', '7', key::Enter, key::F10, 'x',
                                 key::F10, key::F9, key::Up, key::Esc,
                                 key::F9, 'x', key::Down, key::Enter};
  for (int k : keys) f.h.press(k);
  guard(f.h);
  int code = 0;
  try {
    f.s.t.screen().setColour(f.s.g.colmenup);
    code = shell::runPullDownMenu(f.s, m, 0);
  } catch (const ScriptEnded&) {
    ADD_FAILURE() << "a tool waited after the last key";
  }
  EXPECT_EQ(code, 12);
  EXPECT_EQ(calcRuns, 2);
  EXPECT_EQ(calendarRuns, 1);
  EXPECT_EQ(bells(f.h), 1);
  EXPECT_DOUBLE_EQ(total(f.s), 42);
}

}  // namespace
