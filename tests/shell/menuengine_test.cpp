// The pull-down menu engine driven by scripted keys: its key table, the state it keeps between
// calls, the 11-second waits, and the bar and drop-downs of the main menu drawn cell by cell.
#include "shell/menuengine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "menufixture.h"
#include "runtime/value/text.h"
#include "shell/mainmenu.h"

namespace {

using menutest::MenuFixture;
using menutest::Snapshot;
using shell::MenuItem;
using shell::MenuList;
using shell::PullDownMenu;
namespace key = rt::key;

// Thrown when the engine waits for a key after the script's last one.
struct ScriptEnded : std::runtime_error {
  ScriptEnded() : std::runtime_error("the menu waited for a key after the script ended") {}
};

// Runs runPullDownMenu over `keys`; the script must be used up exactly by the time it returns.
int runMenu(MenuFixture& f, const PullDownMenu& m, int lastCode, const std::vector<int>& keys) {
  rt::Keyboard& kb = f.h.terminal().keyboard();
  kb.setAbortEnabled(true);
  kb.setAbortHandler([] { throw ScriptEnded(); });
  for (int k : keys) f.h.press(k);
  f.h.press(key::AltC);  // the guard: read only by an engine that should have returned
  f.s.t.screen().setColour(f.s.g.colmenup);
  int code = shell::runPullDownMenu(f.s, m, lastCode);
  EXPECT_EQ(f.h.keys().scriptLeft(), 1u) << "keys left unread";
  kb.setAbortEnabled(false);
  f.h.terminal().keyboard().inkey();  // drops the guard
  return code;
}

// Entry 4 has nothing that can be chosen and never opens.
PullDownMenu sample() {
  PullDownMenu m;
  m.bar = {MenuItem{"~Uno"}, MenuItem{"~Dos"}, MenuItem{"~Tres"}, MenuItem{"~Cuatro"}};
  m.dropDowns = {
      {MenuItem{"Alfa"}, MenuItem{"\\-"}, MenuItem{"Beta"}, MenuItem{"\\LABEL"}, MenuItem{"Gamma"}},
      {MenuItem{"~Xray"}, MenuItem{"Yank~ee"}, MenuItem{"Zulu"}},
      {MenuItem{"Solo"}},
      {MenuItem{"\\-"}, MenuItem{"\\Nada"}},
  };
  return m;
}

struct KeyCase {
  const char* what;
  std::vector<int> keys;
  int code;
};

TEST(MenuEngine, KeyTableFromTheBarAlone) {
  const KeyCase cases[] = {
      {"any key opens, Enter chooses", {key::Enter, key::Enter}, 11},
      {"the opening key does not move", {key::Down, key::Enter}, 11},
      {"Down skips the separator", {key::Down, key::Down, key::Enter}, 13},
      {"Down skips the label", {key::Down, key::Down, key::Down, key::Enter}, 15},
      {"Down on the last goes to the first", {key::Down, key::Down, key::Down, key::Down, key::Enter}, 11},
      {"Up on the first goes to the last", {key::Down, key::Up, key::Enter}, 15},
      {"Up from the last", {key::Down, key::Up, key::Up, key::Enter}, 13},
      {"Right on the bar opens the next entry", {key::Right, key::Enter}, 21},
      {"Right in a drop-down", {key::Enter, key::Right, key::Enter}, 21},
      {"Right then Down", {key::Enter, key::Right, key::Down, key::Enter}, 22},
      {"Left wraps to an entry that never opens", {key::Left, key::Enter, key::Left, key::Enter}, 31},
      {"Left in a drop-down", {key::Enter, key::Left, key::Left, key::Enter}, 31},
      {"Right past the last entry", {key::Enter, key::Right, key::Right, key::Right, key::Right, key::Enter}, 11},
      {"Esc closes, the next key reopens at the opening item",
       {key::Enter, key::Down, key::Esc, key::Enter, key::Enter}, 11},
      {"Esc then Right", {key::Enter, key::Esc, key::Right, key::Enter}, 21},
      {"Esc on the bar only opens", {key::Enter, key::Esc, key::Esc, key::Esc, key::Enter, key::Enter}, 11},
      {"a hot letter chooses", {key::Right, 'e'}, 22},
      {"hot letters ignore case", {key::Right, 'x'}, 21},
      {"hot letter upper case", {key::Right, 'X'}, 21},
      {"a letter that is no hot letter does nothing", {key::Right, 'z', key::Down, key::Enter}, 22},
      {"the bar's hot letters are not looked up", {key::Right, 'd', 't', key::Enter}, 21},
      {"other keys do nothing", {key::Enter, key::Home, key::End, key::PgUp, key::PgDn, key::Enter}, 11},
      {"F1 and F2 run the phone guide and the lottery table and come back",
       {key::Enter, key::Down, key::F1, key::Esc, key::F2, key::Esc, key::Enter}, 13},
  };
  MenuFixture f;
  for (const KeyCase& c : cases) {
    try {
      EXPECT_EQ(runMenu(f, sample(), 0, c.keys), c.code) << c.what;
    } catch (const ScriptEnded&) {
      ADD_FAILURE() << c.what << ": waited after the last key";
    }
  }
}

TEST(MenuEngine, DisabledEntriesAndItemsAreSkipped) {
  struct Case {
    const char* what;
    int barOff;                 // 0-based bar entry to disable, -1 none
    int itemOff;                // 0-based item of entry 1 to disable, -1 none
    std::vector<int> keys;
    int code;
  };
  const Case cases[] = {
      {"Right skips a disabled entry", 1, -1, {key::Right, key::Enter}, 31},
      {"Left skips a disabled entry", 1, -1, {key::Enter, key::Right, key::Left, key::Enter}, 11},
      {"the first enabled entry starts", 0, -1, {key::Enter, key::Enter}, 21},
      {"Down skips a disabled item", -1, 2, {key::Enter, key::Down, key::Enter}, 15},
      {"a disabled first item: the opening item moves on", -1, 0, {key::Enter, key::Enter}, 13},
  };
  MenuFixture f;
  for (const Case& c : cases) {
    PullDownMenu m = sample();
    if (c.barOff >= 0) m.bar[c.barOff].enabled = false;
    if (c.itemOff >= 0) m.dropDowns[0][c.itemOff].enabled = false;
    EXPECT_EQ(runMenu(f, m, 0, c.keys), c.code) << c.what;
  }
}

TEST(MenuEngine, AnEntryWithoutADropDownNeverOpens) {
  MenuFixture f;
  PullDownMenu m = sample();
  m.dropDowns.resize(2);
  EXPECT_EQ(runMenu(f, m, 0, {key::Left, key::Enter, key::Left, key::Enter, key::Left, key::Enter}), 21);
}

TEST(MenuEngine, ABarWithNothingEnabledOnlyWaits) {
  MenuFixture f;
  PullDownMenu m = sample();
  for (MenuItem& e : m.bar) e.enabled = false;
  EXPECT_THROW(runMenu(f, m, 0, {key::Enter, key::Right, key::AltG}), ScriptEnded);
  EXPECT_EQ(f.h.rowText(1), std::string(80, ' '));
  EXPECT_EQ(f.s.g.tipo_user, "GERENTE");
}

TEST(MenuEngine, ReopensAtTheLastCodeWhileADropDownWasOpen) {
  struct Case {
    int lastCode;
    std::vector<int> keys;
    int code;
  };
  const Case cases[] = {
      {13, {key::Enter}, 13},
      {15, {key::Down, key::Enter}, 11},
      {12, {key::Enter}, 13},  // a separator: the next item that can be chosen
      {14, {key::Enter}, 15},  // a label
      {19, {key::Enter}, 11},  // beyond the last item
      {22, {key::Enter}, 22},
      {3, {key::Enter}, 31},   // no item digits: the first item
      {52, {key::Enter}, 11},  // no fifth entry: the first entry
  };
  MenuFixture f;
  for (const Case& c : cases) {
    f.s.g.activ = true;
    EXPECT_EQ(runMenu(f, sample(), c.lastCode, c.keys), c.code) << c.lastCode;
  }
}

TEST(MenuEngine, StateBetweenCalls) {
  MenuFixture f;
  // First call: the bar alone until a key.
  EXPECT_EQ(runMenu(f, sample(), 0, {key::Right, key::Down, key::Enter}), 22);
  EXPECT_TRUE(f.s.g.activ);
  // Called again with that code: the drop-down is open at once on that item.
  EXPECT_EQ(runMenu(f, sample(), 22, {key::Enter}), 22);
  // Esc inside does not make the engine return, and the drop-down reopens at the opening item.
  EXPECT_EQ(runMenu(f, sample(), 22, {key::Down, key::Esc, key::Enter, key::Enter}), 22);
  EXPECT_TRUE(f.s.g.activ);
  // A call with 0 (the first call of a run) clears the flag: the bar is alone again.
  EXPECT_EQ(runMenu(f, sample(), 0, {key::Enter, key::Enter}), 11);
  // With the flag clear, a code only places the bar: the first key opens at its item.
  f.s.g.activ = false;
  EXPECT_EQ(runMenu(f, sample(), 22, {key::Up, key::Enter}), 22);
}

TEST(MenuEngine, WaitsOfElevenSeconds) {
  MenuFixture f;
  f.snapshotsOnF9();
  f.h.keys().pushPause(11.5);  // the bar alone: 11 seconds without a key open the drop-down
  f.h.press(key::F9);
  f.h.keys().pushPause(60);    // a drop-down: running out only waits again
  f.h.press(key::F9);
  EXPECT_EQ(runMenu(f, sample(), 0, {key::Down, key::Enter}), 13);
  ASSERT_EQ(f.shots.size(), 2u);
  EXPECT_EQ(f.shots[0].text(2, 1, 1), "\xda");  // the drop-down's frame
  EXPECT_GE(f.shots[0].clock, 11.0);
  EXPECT_LT(f.shots[0].clock, 22.0);
  // Still highlighted; unpadded texts are highlighted flush with the widest one ("Gamma").
  EXPECT_EQ(f.shots[1].text(3, 1, 6), "\xb3" "AAlfa");
  EXPECT_EQ(f.shots[1].attr(3, 2), menutest::attrOf("N*/W"));
  EXPECT_EQ(f.shots[1].attr(3, 3), menutest::attrOf("W+*/R"));
  EXPECT_GE(f.shots[1].clock, 71.5);
}

TEST(MenuEngine, BarAloneUntilTheFirstKey) {
  MenuFixture f;
  f.snapshotsOnF9();
  const Snapshot before = f.take();
  EXPECT_EQ(runMenu(f, sample(), 0, {key::F9, key::Enter}), 11);
  ASSERT_EQ(f.shots.size(), 1u);
  EXPECT_EQ(f.shots[0].rows[2], before.rows[2]);  // no drop-down under the bar
  EXPECT_EQ(f.shots[0].clock, 0.0);
}

TEST(MenuEngine, DeskToolsRunAndTheDropDownComesBack) {
  MenuFixture f;
  f.snapshotsOnF9();
  int calendars = 0;
  f.h.terminal().keyboard().hotKeys().set(key::F10, [&](const rt::HotKeyArgs& a) {
    ++calendars;
    EXPECT_EQ(a.procedure, "MENUD1");
    f.s.t.screen().write(3, 0, std::string(80, 'X'));
  });
  EXPECT_EQ(runMenu(f, sample(), 0, {key::Enter, key::Down, key::F10, key::F9, key::Enter}), 13);
  EXPECT_EQ(calendars, 1);
  ASSERT_EQ(f.shots.size(), 1u);
  EXPECT_EQ(f.shots[0].text(3, 0, 8), " \xb3" "Alfa \xb3");
  EXPECT_EQ(f.shots[0].text(5, 3, 4), "Beta");
  EXPECT_EQ(f.shots[0].attr(5, 3), menutest::attrOf("W+*/R"));
}

// An item chosen by its hot letter leaves the screen and the cursor as Enter on it leaves them,
// with no key left waiting.
TEST(MenuEngine, AHotLetterLeavesTheScreenAsEnterOnItsItem) {
  std::vector<Snapshot> after;
  for (const std::vector<int>& keys : {std::vector<int>{key::Right, 'e'}, std::vector<int>{key::Right, key::Down, key::Enter}}) {
    MenuFixture f;
    f.s.t.screen().setCursorShape(rt::CursorShape::LowerHalf);
    EXPECT_EQ(runMenu(f, sample(), 0, keys), 22);
    EXPECT_EQ(f.s.t.keyboard().pending(), 0u);
    after.push_back(f.take());
  }
  EXPECT_EQ(after[0].rows, after[1].rows);
  EXPECT_EQ(after[0].attrs, after[1].attrs);
  EXPECT_EQ(after[0].cursor, rt::CursorShape::LowerHalf);
}

TEST(MenuEngine, CursorHiddenWhileRunningAndRestored) {
  MenuFixture f;
  f.snapshotsOnF9();
  f.s.t.screen().setCursorShape(rt::CursorShape::LowerHalf);
  EXPECT_EQ(runMenu(f, sample(), 0, {key::Enter, key::F9, key::Enter}), 11);
  EXPECT_EQ(f.shots.at(0).cursor, rt::CursorShape::None);
  EXPECT_EQ(f.s.t.screen().cursorShape(), rt::CursorShape::LowerHalf);
}

TEST(MenuEngine, ColoursComeFromTheColourInForce) {
  MenuFixture f;
  f.snapshotsOnF9();
  f.h.press({key::Enter, key::F9, key::Enter, key::AltC});
  f.s.t.screen().setColour("GR+/B,BG+/N");
  EXPECT_EQ(shell::runPullDownMenu(f.s, sample(), 0), 11);
  f.h.terminal().keyboard().inkey();
  const Snapshot& sn = f.shots.at(0);
  EXPECT_EQ(sn.attr(1, 0), menutest::attrOf("GR+/B"));
  EXPECT_EQ(sn.attr(1, 1), menutest::attrOf("BG+/N"));  // the current entry
  EXPECT_EQ(sn.attr(1, 6), menutest::attrOf("W+/G"));   // the hot letter of "Dos" (colpromt)
  EXPECT_EQ(sn.attr(1, 7), menutest::attrOf("GR+/B"));
  EXPECT_EQ(sn.attr(3, 2), menutest::attrOf("GR+/B"));
  EXPECT_EQ(sn.attr(3, 3), menutest::attrOf("BG+/N"));
  EXPECT_EQ(sn.text(2, 1, 7), "\xda" + std::string(5, '\xc4') + "\xbf");
}

TEST(MenuEngine, DestmAndPulsotm) {
  EXPECT_EQ(shell::withoutTilde("~Loteria"), "Loteria");
  EXPECT_EQ(shell::withoutTilde("L~istados"), "Listados");
  EXPECT_EQ(shell::withoutTilde("Fin~"), "Fin");
  EXPECT_EQ(shell::withoutTilde("a~b~c"), "ab~c");
  EXPECT_EQ(shell::withoutTilde("Nada"), "Nada");
  MenuList l = {MenuItem{"Nada"}, MenuItem{"~abc", false}, MenuItem{"x~Bc"}, MenuItem{"fin~"}};
  EXPECT_EQ(shell::hotKeyPosition('A', l), 2);  // whatever its flag
  EXPECT_EQ(shell::hotKeyPosition('b', l), 3);
  EXPECT_EQ(shell::hotKeyPosition('n', l), 0);
  EXPECT_EQ(shell::hotKeyPosition('~', l), 0);
}

// --- the main menu's arrays

uint8_t menuAttr() { return menutest::attrOf("N*/W"); }
uint8_t highAttr() { return menutest::attrOf("W+*/R"); }
uint8_t promptAttr() { return menutest::attrOf("W+/G"); }

TEST(MenuEngine, MainMenuBarDrawn) {
  MenuFixture f;
  f.snapshotsOnF9();
  EXPECT_EQ(runMenu(f, shell::mainMenuLists(f.s), 0, {key::F9, key::Enter}), 11);
  const Snapshot& sn = f.shots.at(0);
  EXPECT_EQ(sn.rows[1], " Loteria  Ventas  Listados  Mantenimiento  Posteos  Salir" + std::string(23, ' '));
  // The hot letters in colpromt, the current entry in the highlight colour.
  for (int c : {10, 19, 28, 43, 52}) EXPECT_EQ(sn.attr(1, c), promptAttr()) << c;
  for (int c = 1; c <= 7; ++c) EXPECT_EQ(sn.attr(1, c), highAttr()) << c;
  for (int c : {0, 8, 9, 11, 18, 20, 79}) EXPECT_EQ(sn.attr(1, c), menuAttr()) << c;
}

TEST(MenuEngine, MainMenuBlockedEntryLeavesNoGap) {
  MenuFixture f;
  f.snapshotsOnF9();
  f.s.g.no_acc1 = "4,";
  EXPECT_EQ(runMenu(f, shell::mainMenuLists(f.s), 0, {key::Right, key::Right, key::Right, key::F9, key::Enter}), 51);
  const Snapshot& sn = f.shots.at(0);
  EXPECT_EQ(sn.text(1, 28, 7), "Posteos");
  EXPECT_EQ(sn.text(1, 37, 5), "Salir");
  // Posteos: 8 columns to the left of its 42 + 2 so that the right frame stands at 78.
  EXPECT_EQ(sn.text(2, 28, 1), "\xda");
  EXPECT_EQ(sn.text(2, 71, 1), "\xbf");
}

TEST(MenuEngine, MainMenuPosteosDropDown) {
  MenuFixture f;
  f.snapshotsOnF9();
  EXPECT_EQ(runMenu(f, shell::mainMenuLists(f.s), 0, {key::Left, key::Left, key::F9, key::Enter}), 51);
  const Snapshot& sn = f.shots.at(0);
  // Frame columns 35 to 78, rows 2 to 22: 19 rows, position 11 takes none.
  EXPECT_EQ(sn.text(2, 35, 1), "\xda");
  EXPECT_EQ(sn.text(2, 78, 1), "\xbf");
  EXPECT_EQ(sn.text(22, 35, 1), "\xc0");
  EXPECT_EQ(sn.text(22, 78, 1), "\xd9");
  EXPECT_EQ(sn.text(3, 36, 19), "Colores del Sistema");
  EXPECT_EQ(sn.text(12, 36, 18), "   Eliminar ticket");
  EXPECT_EQ(sn.text(13, 35, 44), "\xc3" + std::string(42, '\xc4') + "\xb4");
  EXPECT_EQ(sn.text(14, 36, 34), "Cambiar nombre de agencia en lista");
  EXPECT_EQ(sn.text(21, 36, 6), "Browse");
  // The label "\CLAVES" in colpromt over 41 columns.
  EXPECT_EQ(sn.text(9, 36, 41), "CLAVES" + std::string(35, ' '));
  for (int c = 36; c <= 76; ++c) EXPECT_EQ(sn.attr(9, c), promptAttr()) << c;
  EXPECT_EQ(sn.attr(9, 77), menuAttr());
  // Shadow: row 23 from column 37, column 79 from row 3.
  for (int c = 37; c <= 79; ++c) EXPECT_EQ(sn.attr(23, c), rt::kShadowAttr) << c;
  for (int r = 3; r <= 22; ++r) EXPECT_EQ(sn.attr(r, 79), rt::kShadowAttr) << r;
  EXPECT_NE(sn.attr(23, 36), rt::kShadowAttr);
  EXPECT_NE(sn.attr(2, 79), rt::kShadowAttr);
}

TEST(MenuEngine, MainMenuVentasDropDownAndHighlight) {
  MenuFixture f;
  f.snapshotsOnF9();
  f.s.g.activ = true;
  EXPECT_EQ(runMenu(f, shell::mainMenuLists(f.s), 210, {key::F9, key::Enter}), 210);
  const Snapshot& sn = f.shots.at(0);
  // Frame columns 10 to 44, rows 2 to 18 (15 items).
  EXPECT_EQ(sn.text(2, 10, 35), "\xda" + std::string(33, '\xc4') + "\xbf");
  EXPECT_EQ(sn.text(18, 10, 35), "\xc0" + std::string(33, '\xc4') + "\xd9");
  EXPECT_EQ(sn.text(5, 10, 35), "\xc3" + std::string(33, '\xc4') + "\xb4");
  // The heading shows 32 characters in colpromt from the first inner column.
  EXPECT_EQ(sn.text(11, 11, 32), "CUADRE DE CAJA" + std::string(18, ' '));
  for (int c = 11; c <= 42; ++c) EXPECT_EQ(sn.attr(11, c), promptAttr()) << c;
  EXPECT_EQ(sn.attr(11, 43), menuAttr());
  // The highlight runs from the first letter of "   Renglones" to the right frame.
  EXPECT_EQ(sn.text(12, 11, 12), "   Renglones");
  for (int c = 11; c <= 13; ++c) EXPECT_EQ(sn.attr(12, c), menuAttr()) << c;
  for (int c = 14; c <= 43; ++c) EXPECT_EQ(sn.attr(12, c), highAttr()) << c;
  EXPECT_EQ(sn.attr(12, 44), menuAttr());
  // The current bar entry stays highlighted; a shadow two columns wide.
  EXPECT_EQ(sn.attr(1, 10), highAttr());
  EXPECT_EQ(sn.attr(10, 45), rt::kShadowAttr);
  EXPECT_EQ(sn.attr(10, 46), rt::kShadowAttr);
  EXPECT_EQ(sn.attr(19, 12), rt::kShadowAttr);
  EXPECT_NE(sn.attr(19, 11), rt::kShadowAttr);
}

TEST(MenuEngine, MainMenuCodes) {
  const KeyCase cases[] = {
      {"entry 1, item 1", {key::Enter, key::Enter}, 11},
      {"entry 2, item 15", {key::Right, key::Up, key::Enter}, 215},
      {"entry 5, item 20", {key::Left, key::Left, key::Up, key::Enter}, 520},
      {"entry 6, item 3", {key::Left, key::Down, key::Enter}, 63},
      {"letters change nothing", {key::Enter, 'A', 'd', 'L', 'v', key::Enter}, 11},
  };
  MenuFixture f;
  for (const KeyCase& c : cases) {
    EXPECT_EQ(runMenu(f, shell::mainMenuLists(f.s), 0, c.keys), c.code) << c.what;
  }
}

TEST(MenuEngine, MainMenuBlockedDropDownNeverOpens) {
  MenuFixture f;
  f.snapshotsOnF9();
  f.s.g.no_acc2 = "41,42,43,44,";
  const Snapshot before = f.take();
  EXPECT_EQ(runMenu(f, shell::mainMenuLists(f.s), 0, {key::Right, key::Right, key::Right, key::F9, key::Enter,
                                                      key::Right, key::Enter}),
            51);
  EXPECT_EQ(f.shots.at(0).rows[2], before.rows[2]);
  EXPECT_EQ(f.shots.at(0).attr(1, 28), highAttr());
}

// An item put into the main menu later takes a code of its own: every other item is chosen,
// reopened and blocked by the code it had before.
TEST(MenuEngine, AnItemAddedLaterRenumbersNoOther) {
  MenuFixture f;
  shell::PullDownMenu m = shell::mainMenuLists(f.s);
  MenuList& ventas = m.dropDowns[1];
  ventas.insert(ventas.begin(), MenuItem{std::string("Nuevo") + std::string(28, ' '), true, false, 216});
  EXPECT_EQ(runMenu(f, m, 0, {key::Right, key::Enter}), 216);
  EXPECT_EQ(runMenu(f, m, 0, {key::Right, key::Down, key::Down, key::Down, key::Enter}), 24);
  f.s.g.activ = true;
  EXPECT_EQ(runMenu(f, m, 24, {key::Enter}), 24);     // reopens on "Calcular premios"
  EXPECT_EQ(runMenu(f, m, 215, {key::Up, key::Enter}), 214);
  // The lists stored for the menu as it was block the same items.
  const MenuList blocked = shell::blockMenuItems(ventas, 2, "24,215,");
  for (size_t i = 0; i < blocked.size(); ++i) {
    const std::string text = rt::trimRight(blocked[i].text);
    EXPECT_EQ(blocked[i].enabled, text != "Calcular premios" && text != "Recibir ventas por diskette") << text;
  }
}

}  // namespace
