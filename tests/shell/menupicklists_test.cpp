// F1 and F2 in an open drop-down of the menu engine: the phone guide for the manager only, the
// lottery table for everyone, and the drop-down back as it was afterwards.
#include <gtest/gtest.h>

#include <string>

#include "picklistfixture.h"
#include "runtime/keys/keys.h"
#include "shell/menuengine.h"

namespace {

using picklisttest::PickListFixture;
namespace key = rt::key;

shell::PullDownMenu oneEntry() {
  shell::PullDownMenu m;
  m.bar = {shell::MenuItem{"~Uno"}};
  m.dropDowns = {{shell::MenuItem{"Alfa"}, shell::MenuItem{"Beta"}}};
  return m;
}

bool screenHas(const PickListFixture& f, const std::string& text) {
  for (int row = 0; row < 25; ++row)
    if (f.h.shownRowText(row).find(text) != std::string::npos) return true;
  return false;
}

TEST(MenuPickLists, F2ShowsTheLotteryTable) {
  PickListFixture f;
  f.addNumbered(2);
  f.s.g.tipo_user = "VENDEDOR";
  f.s.t.screen().setColour(f.s.g.colmenup);
  ASSERT_TRUE(f.runUntilWait({key::Enter, key::F2}, [&] { shell::runPullDownMenu(f.s, oneEntry(), 0); }));
  EXPECT_TRUE(screenHas(f, "LISTA DE LOTERIAS/SORTEOS"));
  EXPECT_EQ(f.shown(7, 4, 3), "L01");
}

TEST(MenuPickLists, F1ShowsTheGuideToTheManager) {
  PickListFixture f;
  f.addContacts({{"ANA", "0212", "CALLE 1", "CARACAS"}});
  f.s.t.screen().setColour(f.s.g.colmenup);
  ASSERT_TRUE(f.runUntilWait({key::Enter, key::F1}, [&] { shell::runPullDownMenu(f.s, oneEntry(), 0); }));
  EXPECT_TRUE(screenHas(f, "GUIA TELEFONICA"));
  EXPECT_EQ(f.shown(21, 10, 7), "CALLE 1");
}

// Thrown by the abort key put behind a script: the menu's own waits time out rather than run dry.
struct ScriptEnded {};

// Runs the engine over `keys` until it waits after them; the screen is then read with shown().
void runMenuUntilWait(PickListFixture& f, std::initializer_list<int> keys) {
  rt::Keyboard& kb = f.h.terminal().keyboard();
  kb.setAbortEnabled(true);
  kb.setAbortHandler([] { throw ScriptEnded(); });
  f.h.press(keys);
  f.h.press(key::AltC);
  EXPECT_THROW(shell::runPullDownMenu(f.s, oneEntry(), 0), ScriptEnded);
  kb.setAbortEnabled(false);
}

TEST(MenuPickLists, AfterTheToolsTheDropDownIsBackAndF1DoesNothingForASeller) {
  PickListFixture f;
  f.addNumbered(2);
  f.s.t.screen().setColour(f.s.g.colmenup);
  runMenuUntilWait(f, {key::Enter});
  std::vector<std::string> dropDown;
  for (int row = 0; row < 25; ++row) dropDown.push_back(f.h.shownRowText(row));
  f.s.g.tipo_user = "VENDEDOR";
  f.s.t.screen().setColour(f.s.g.colmenup);
  runMenuUntilWait(f, {key::Enter, key::F2, key::Esc, key::F1});
  for (int row = 0; row < 25; ++row) EXPECT_EQ(f.h.shownRowText(row), dropDown[static_cast<size_t>(row)]) << row;
  EXPECT_FALSE(f.s.t.areas().area(1).isOpen());
}

}  // namespace
