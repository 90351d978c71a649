// The main menu: its lists with the blocking of each user type, the main screen drawn cell by
// cell, and the dispatch of the exit, "Ticket ganadores", the help table and the type switch.
#include <gtest/gtest.h>

#include "runtime/errors/program_exit.h"
#include "runtime/screen/colour.h"
#include "runtime/term/headless.h"
#include "runtime/value/text.h"
#include "shell/indexcheck.h"
#include "shell/mainmenu.h"
#include "startupfixture.h"

namespace {

using startuptest::StartupFixture;

// A session on a fresh directory with the index files the menu and its panels open.
class MainMenu : public ::testing::Test {
 protected:
  explicit MainMenu(rt::testing::HarnessOptions options = {}) : f(std::move(options)) {
    f.buildIndexFiles({"USUARIOS", "ACCIONES", "LOTERIAS", "NGANADOR"});
    f.s.g.nven = "1";
    f.s.g.tipo_user = "VENDEDOR";
  }
  // Runs runMainMenu to its return; "" when it ended the program (code in `exitCode`).
  std::string runMenu() {
    try {
      return shell::runMainMenu(f.s);
    } catch (const rt::ProgramExit& e) {
      exitCode = e.code;
      return "";
    }
  }
  StartupFixture f;
  int exitCode = -1;
};

// --- lists and blocking ------------------------------------------------------------------------

TEST_F(MainMenu, ListsHoldEveryItemAtItsPositionPaddedToTheDropDownWidth) {
  f.s.g.no_acc1.clear();
  f.s.g.no_acc2.clear();
  const shell::PullDownMenu m = shell::mainMenuLists(f.s);
  ASSERT_EQ(m.bar.size(), 6u);
  EXPECT_EQ(m.bar[2].text, "L~istados");
  ASSERT_EQ(m.dropDowns.size(), 6u);
  const size_t sizes[] = {7, 15, 15, 4, 20, 3};
  const size_t widths[] = {32, 33, 40, 26, 42, 17};
  for (size_t d = 0; d < 6; ++d) {
    ASSERT_EQ(m.dropDowns[d].size(), sizes[d]) << d;
    for (const shell::MenuItem& it : m.dropDowns[d]) {
      if (it.vacant) continue;
      if (it.text == "\\\xc4") continue;  // separators are not padded
      const size_t w = it.text[0] == '\\' ? widths[d] + 1 : widths[d];
      EXPECT_EQ(it.text.size(), w) << it.text;
    }
  }
  // Items by their option codes.
  struct Code {
    int code;
    const char* text;
  };
  for (Code c : {Code{11, "A\xa4" "adir/Modificar Loterias"}, {17, "Grupos de loterias"}, {21, "Vender Loter\xa1" "a"},
                 {210, "   Renglones"}, {215, "Recibir ventas por diskette"}, {34, "Ticket ganadores"},
                 {315, "   Lista de Ventas en ticket"}, {44, "Eliminar listas"}, {513, "Cambiar nombre de agencia en lista"},
                 {520, "Browse"}, {61, "Del Programa"}, {63, "Ayuda - Help"}}) {
    const std::string digits = std::to_string(c.code);
    const auto& list = m.dropDowns[static_cast<size_t>(digits[0] - '1')];
    EXPECT_EQ(rt::trimRight(list[static_cast<size_t>(std::stoi(digits.substr(1)) - 1)].text), c.text) << c.code;
  }
  EXPECT_EQ(m.dropDowns[1][8].text.substr(0, 15), "\\CUADRE DE CAJA");
  // Position 11 of "~Posteos" is never shown, whatever the lists say.
  EXPECT_FALSE(m.dropDowns[4][10].enabled);
  EXPECT_TRUE(m.dropDowns[4][11].enabled);
}

TEST_F(MainMenu, BlockingFollowsTheUserTypesLists) {
  f.s.g.no_acc1 = "2,6,";
  f.s.g.no_acc2 = "31,61,520,";
  const shell::PullDownMenu m = shell::mainMenuLists(f.s);
  EXPECT_FALSE(m.bar[1].enabled);
  EXPECT_FALSE(m.bar[5].enabled);
  EXPECT_TRUE(m.bar[2].enabled);
  EXPECT_FALSE(m.dropDowns[2][0].enabled);   // 31
  EXPECT_TRUE(m.dropDowns[2][1].enabled);    // 32
  EXPECT_FALSE(m.dropDowns[5][0].enabled);   // 61
  EXPECT_TRUE(m.dropDowns[5][2].enabled);    // 63
  EXPECT_FALSE(m.dropDowns[4][19].enabled);  // 520
  EXPECT_FALSE(m.dropDowns[4][10].enabled);
}

// --- the main screen ---------------------------------------------------------------------------

uint8_t attrOf(const std::string& colour) { return rt::parsePair(colour.substr(0, colour.find(','))); }

void expectRow(const rt::testing::Harness& h, int row, const std::string& text, uint8_t attr) {
  EXPECT_EQ(h.rowText(row), rt::padRight(text, 80)) << "row " << row;
  for (int c = 0; c < 80; ++c) ASSERT_EQ(h.attr(row, c), attr) << "row " << row << " col " << c;
}

TEST_F(MainMenu, MainScreenIsDrawnCellByCell) {
  shell::drawMainScreen(f.s);
  const shell::Globals& g = f.s.g;
  const rt::testing::Harness& h = f.h;
  expectRow(h, 0, std::string(35, ' ') + "Quimbara", attrOf(g.coltmenu));
  expectRow(h, 22, "  Use las teclas \x18\x19\x1a\x1b para seleccionar su opcion y pulse ENTER para confirmar",
            attrOf(g.colmenup));
  expectRow(h, 23, " [F9] Calculadora  [F10] Calendario \xb3 02/01/2026 \xb3 VENDEDOR", attrOf(g.colestad));
  expectRow(h, 24, "", 0x07);
  // The desktop: row 1 (under the menu bar to come) and rows 10 to 21 wholly, the rest around the panels.
  for (int row : {1, 10, 15, 21}) expectRow(h, row, std::string(80, '\xb0'), attrOf(g.colfondo));
  EXPECT_EQ(h.text(5, 51, 1), "\xb0");
  EXPECT_EQ(h.text(5, 79, 1), "\xb0");
  // The panels: the results box at the top left, the agency window at the top right.
  EXPECT_EQ(h.text(2, 1, 1), "\xda");
  EXPECT_EQ(h.text(2, 8, 15), "RESULTADOS DEL ");
  EXPECT_EQ(h.text(4, 54, 19), "AGENCIA DE LOTERIAS");
  EXPECT_EQ(h.text(6, 54, 13), "Vendedor N\xa7 1");
}

// A menu left waiting over midnight shows the new day's date on its status line.
TEST_F(MainMenu, TheStatusLineDateFollowsMidnight) {
  f.h.clock().set(rt::Date::fromYmd(2026, 1, 2), 24 * 3600 - 5);
  std::string status;
  f.h.terminal().keyboard().hotKeys().set(rt::key::F9, [&](const rt::HotKeyArgs&) { status = f.h.rowText(23); });
  f.h.keys().pushPause(30);
  f.h.press(rt::key::F9);
  startuptest::pressExit(f.h);
  EXPECT_EQ(runMenu(), "");
  EXPECT_NE(status.find("\xb3 03/01/2026 \xb3"), std::string::npos) << status;
}

class TallMainMenu : public MainMenu {
 protected:
  TallMainMenu() : MainMenu(tall()) {}
  static rt::testing::HarnessOptions tall() {
    rt::testing::HarnessOptions o;
    o.rows = 43;
    return o;
  }
};

TEST_F(TallMainMenu, BottomLinesFollowTheConsolesLastRow) {
  shell::drawMainScreen(f.s);
  EXPECT_EQ(f.h.text(40, 2, 14), "Use las teclas");
  EXPECT_EQ(f.h.text(41, 1, 16), "[F9] Calculadora");
  expectRow(f.h, 42, "", 0x07);
  EXPECT_EQ(f.h.text(0, 35, 8), "Quimbara");
  EXPECT_EQ(f.h.text(39, 0, 80), std::string(80, '\xb0'));
}

// --- dispatch ----------------------------------------------------------------------------------

TEST_F(MainMenu, ExitLogsItsRecordClearsTheScreenAndEndsTheProgram) {
  f.h.clock().set(rt::Date::fromYmd(2026, 1, 2), 15 * 3600 + 4 * 60 + 5);
  startuptest::pressExit(f.h);
  EXPECT_EQ(runMenu(), "");
  EXPECT_EQ(exitCode, 0);
  const auto log = f.log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].descripcio, "SALIDA DEL PROGRAMA");
  EXPECT_EQ(log[0].hora, "03:04:05PM");
  EXPECT_EQ(log[0].fecha, rt::Date::fromYmd(2026, 1, 2));
  EXPECT_EQ(log[0].vendedor, "1");
  EXPECT_EQ(log[0].tipo, "VENDEDOR");
  EXPECT_EQ(log[0].serial, 0);
  for (int r = 0; r < 25; ++r) EXPECT_EQ(f.h.rowText(r), std::string(80, ' ')) << r;
  EXPECT_EQ(f.s.t.areas().current().isOpen(), false);
}

TEST_F(MainMenu, ExitPasswordWhenSetIsAskedAndAWrongOneStartsTheMenuAgain) {
  f.s.g.passwordd = shell::StoredPassword::fromTyped("FIN");
  startuptest::pressExit(f.h);
  f.h.type("mal\r");
  f.h.press(rt::key::Enter);  // the key "La clave no es correcta." waits for
  f.h.press(rt::key::Enter);  // the "~Salir" drop-down is open again at "Del Programa"
  f.h.type("fin\r");
  EXPECT_EQ(runMenu(), "");
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(f.descriptions(), std::vector<std::string>{"SALIDA DEL PROGRAMA"});
  EXPECT_EQ(f.h.keys().sounds(), (std::vector<rt::SoundEvent>{{0, 0}}));  // the wrong one's bell
}

TEST_F(MainMenu, TheExitPasswordSaysItsKeys) {
  f.s.g.passwordd = shell::StoredPassword::fromTyped("FIN");
  startuptest::pressExit(f.h);
  EXPECT_THROW(runMenu(), rt::term::KeysExhausted);
  EXPECT_EQ(rt::trimRight(f.h.shownRowText(24)), " Escriba la clave  [Enter] Entra  [Esc] Vuelve al men\xa3") << f.h.dump();
}

TEST_F(MainMenu, TicketGanadoresReturnsToTheMainLoopWhichLogsIt) {
  f.s.g.tipo_user = "GERENTE";
  f.s.g.nven = "3";
  f.s.g.no_acc1.clear();
  f.s.g.no_acc2.clear();
  // Bar alone: Right opens "~Ventas", Right "L~istados"; Down twice reaches item 4.
  f.h.press({rt::key::Right, rt::key::Right, rt::key::Down, rt::key::Down, rt::key::Enter});
  EXPECT_EQ(runMenu(), "TICK_GAN");
  EXPECT_EQ(f.s.g.entro, "TICKETS GANADORES");
  EXPECT_EQ(f.s.g.opcion, 34);
  EXPECT_TRUE(f.log().empty());  // the main loop writes the record
}

TEST(MainLoop, TicketGanadoresIsLoggedAndTheMenuReopensAtIt) {
  StartupFixture f;
  // '3' typed ahead opens "~Loteria"; Right twice moves to "L~istados"; Down twice to item 4.
  f.h.press({rt::key::Right, rt::key::Right, rt::key::Down, rt::key::Down, rt::key::Enter});
  // Back in the menu the drop-down is open at "Ticket ganadores": Left three times reaches "~Salir".
  f.h.press({rt::key::Left, rt::key::Left, rt::key::Left, rt::key::Enter});
  ASSERT_EQ(f.run({"3", "", "GERENTE"}), 0) << f.h.dump();
  const auto log = f.log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].descripcio, "3 TICKETS GANADORES");
  EXPECT_EQ(log[0].tipo, "GERENTE");
  EXPECT_EQ(log[0].vendedor, "3");
  EXPECT_EQ(log[1].descripcio, "SALIDA DEL PROGRAMA");
}

TEST_F(MainMenu, HelpTableOpensInItsWindowAndReturnsToTheMenu) {
  // Left opens "~Salir"; Down moves to "Ayuda - Help"; Enter runs it; Esc leaves the browser.
  f.h.press({rt::key::Left, rt::key::Down, rt::key::Enter});
  f.h.press(rt::key::Esc);
  f.h.press(rt::key::Up);  // back on "Del Programa" in the reopened drop-down
  f.h.press(rt::key::Enter);
  EXPECT_EQ(runMenu(), "");
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(f.s.g.opcion, 61);
}

TEST_F(MainMenu, HelpTableSaysItsKeysOnTheLastRow) {
  f.h.press({rt::key::Left, rt::key::Down, rt::key::Enter});
  EXPECT_THROW(runMenu(), rt::term::KeysExhausted);
  EXPECT_NE(f.h.shownRowText(1).find("Ver Datos"), std::string::npos) << f.h.dump();
  EXPECT_EQ(rt::trimRight(f.h.shownRowText(24)),
            " [\x18\x19\x1b\x1a PgUp PgDn] Mover  [Enter] Modifica  [Del] Borra o recupera  [Esc] Sale")
      << f.h.dump();
}

TEST_F(MainMenu, ItemsOfLaterScreensReturnToTheMenu) {
  f.s.g.no_acc1.clear();
  f.s.g.no_acc2.clear();
  // "Re-imprimir ticket" (22) and "Lista del día" (31) run nothing; the menu comes back each time.
  f.h.press({rt::key::Right, rt::key::Down, rt::key::Enter});
  f.h.press({rt::key::Right, rt::key::Enter});
  startuptest::pressExit(f.h);
  f.h.press({rt::key::Left, rt::key::Left, rt::key::Enter});
  EXPECT_EQ(runMenu(), "");
  EXPECT_EQ(exitCode, 0);
}

TEST_F(MainMenu, TypeSwitchRebuildsTheBlockingAndShowsTheNewType) {
  f.s.g.no_acc1 = "1,4,5,";
  // '~Ventas' opens with Right; Alt+G switches to the manager (no password stored).
  f.h.press({rt::key::Right, rt::key::AltG});
  startuptest::pressExit(f.h);
  EXPECT_EQ(runMenu(), "");
  EXPECT_EQ(f.s.g.tipo_user, "GERENTE");
  EXPECT_EQ(rt::trimRight(f.s.g.no_acc1), "");
  const auto d = f.descriptions();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0], "ENTRADA A GERENTE");
  EXPECT_EQ(d[1], "SALIDA DEL PROGRAMA");
}

// After a switch the first drop-down the new type may use is open at once: the very next key is
// a key of the drop-down (before, the bar stood alone and that key only opened it).
TEST_F(MainMenu, TheKeyAfterASwitchIsNotLost) {
  f.s.g.no_acc1 = "1,4,5,";
  f.savePassword(shell::PasswordFile::Supervisor, "SUP");
  ASSERT_TRUE(shell::savePassword(f.s.t.names(), shell::PasswordFile::Supervisor, shell::StoredPassword::fromTyped("SUP")).ok);
  // The seller becomes the manager, then at once the supervisor with the password typed straight
  // after Alt+S (before, Alt+S was lost and the password's Enter chose "A\xa4adir/Modificar
  // Loterias"), then at once the seller again.
  f.h.press({rt::key::Right, rt::key::AltG, rt::key::AltS});
  f.h.type("sup\r");
  f.h.press(rt::key::AltV);
  startuptest::pressExit(f.h);
  EXPECT_EQ(runMenu(), "");
  EXPECT_EQ(f.s.g.tipo_user, "VENDEDOR");
  const auto d = f.descriptions();
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0], "ENTRADA A GERENTE");
  EXPECT_EQ(d[1], "ENTRADA A SUPERVISOR");
  EXPECT_EQ(d[2], "SALIDA DEL PROGRAMA");
}

}  // namespace
