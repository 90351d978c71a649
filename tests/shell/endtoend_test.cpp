// The real program under tmux: a data directory made by quimbara-setup, terminal 1, the main
// screen read through capture-pane, a drop-down opened, and the exit through "Del Programa",
// which leaves its record in the activity log.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "runtime/value/text.h"
#include "runtime/workarea/workarea.h"
#include "tempdir.h"
#include "tests/install/process.h"
#include "tests/support/tmux.h"

namespace {

using install::testsupport::ProcessResult;
using install::testsupport::runProgram;
using qbtest::builtProgram;
using qbtest::dump;
using qbtest::Tmux;

TEST(EndToEnd, RealProgramShowsTheMainScreenOpensADropDownAndExits) {
  QB_END_TO_END(run, .demo = false);
  const std::string& program = run.program;
  const std::string& data = run.data;

  Tmux t = run.server("e2e");
  ProcessResult started = t.start(data, program);
  ASSERT_EQ(started.exitCode, 0) << started.err;

  // The main screen. The terminal id typed ahead opens the first drop-down a seller may use.
  ASSERT_TRUE(t.waitFor("Vender Loter")) << dump(t.screen());
  std::vector<std::string> rows = t.screen();
  ASSERT_GE(rows.size(), 24u) << dump(rows);
  EXPECT_EQ(rows[0].find("Quimbara"), 35u) << dump(rows);
  EXPECT_NE(rows[1].find("Ventas"), std::string::npos) << dump(rows);
  EXPECT_EQ(rows[1].find("Loteria"), std::string::npos) << dump(rows);  // blocked for a seller
  EXPECT_NE(rows[22].find("Use las teclas"), std::string::npos) << dump(rows);
  EXPECT_NE(rows[23].find("[F9] Calculadora  [F10] Calendario"), std::string::npos) << dump(rows);
  EXPECT_NE(rows[23].find("VENDEDOR"), std::string::npos) << dump(rows);
  EXPECT_NE(rows[4].find("AGENCIA DE LOTERIAS"), std::string::npos) << dump(rows);
  EXPECT_NE(rows[9].find("\xe2\x94\x98"), std::string::npos) << dump(rows);  // "┘" of the results box, as tmux writes it (UTF-8)

  // Another drop-down: "L~istados".
  t.keys({"Right"});
  ASSERT_TRUE(t.waitFor("Ticket ganadores")) << dump(t.screen());

  // Back over "~Ventas" to "~Salir" ("~Loteria" is blocked) and "Del Programa".
  t.keys({"Left"});
  t.keys({"Left"});
  ASSERT_TRUE(t.waitFor("Del Programa")) << dump(t.screen());
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitForEnd()) << dump(t.screen());

  rt::fs::Names names(data);
  rt::WorkArea log(names);
  log.open("ACCIONES", rt::OpenMode::Shared);
  std::vector<std::string> descriptions;
  std::string lastType, lastTerminal;
  for (log.goTop(); !log.eof(); log.skip()) {
    descriptions.push_back(rt::trimRight(log.field("DESCRIPCIO").asText()));
    lastType = rt::trimRight(log.field("TIPO_USUAR").asText());
    lastTerminal = rt::trimRight(log.field("VENDEDOR").asText());
  }
  EXPECT_EQ(descriptions, (std::vector<std::string>{"1 ENTRADA A VENDEDOR", "SALIDA DEL PROGRAMA"}));
  EXPECT_EQ(lastType, "VENDEDOR");
  EXPECT_EQ(lastTerminal, "1");
}

}  // namespace

namespace {

TEST(EndToEnd, UnusableTerminalIdIsRefusedBeforeTheScreenOpens) {
  const std::string program = builtProgram("shell/quimbara");
  ASSERT_FALSE(program.empty()) << "build the target quimbara first";
  shell::testsupport::TempDir scratch;
  ::setenv("CAJA", "1/../2", 1);  // this test's own process: the program inherits it
  ProcessResult r = runProgram({program}, scratch.path());
  ::unsetenv("CAJA");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("CAJA"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

// A terminal that cannot put the cursor anywhere (TERM=dumb) is refused with a message, as an
// unknown one is, instead of a screen that shows only its title.
TEST(EndToEnd, ADumbTerminalIsRefusedWithAMessage) {
  QB_END_TO_END(run, .demo = false);
  qbtest::Tmux t = run.server("dumb");
  // (tmux gives every pane its own TERM: the command sets it for the program alone.)
  ASSERT_EQ(t.start(run.data, "TERM=dumb " + run.program + "; echo FIN=$?; sleep 30").exitCode, 0);
  ASSERT_TRUE(t.waitFor("FIN=1")) << qbtest::dump(t.screen());
  EXPECT_TRUE(t.showing("quimbara: Terminal sin posicionamiento del cursor: dumb")) << qbtest::dump(t.screen());
}

}  // namespace

namespace {

// F9 and F10 from the main menu of the real program: the calculator and the calendar open over
// the menu, the other tool's key is an ordinary key inside each, and the menu goes on afterwards.
TEST(EndToEnd, DeskToolsFromTheMainMenu) {
  QB_END_TO_END(run, .demo = false);
  const std::string& program = run.program;
  const std::string& data = run.data;
  Tmux t = run.server("e2e");
  ASSERT_EQ(t.start(data, program).exitCode, 0);
  ASSERT_TRUE(t.waitFor("Vender Loter")) << dump(t.screen());

  t.keys({"F9"});
  ASSERT_TRUE(t.waitFor("Calculadora")) << dump(t.screen());
  t.keys({"1", "2", "+", "3", "0", "Enter"});
  ASSERT_TRUE(t.waitFor("42.00")) << dump(t.screen());
  // F10 is an ordinary key here: the bell. It also ends the after-Enter state, so "+" applies the
  // pending +30 again before the 8 is added: 42 + 30 + 8.
  t.keys({"F10", "+", "8", "Enter"});
  ASSERT_TRUE(t.waitFor("80.00")) << dump(t.screen());
  EXPECT_FALSE(t.showing("CALENDARIO")) << dump(t.screen());
  t.keys({"Escape"});
  ASSERT_TRUE(t.waitGone("X = SALIR")) << dump(t.screen());
  EXPECT_TRUE(t.showing("Vender Loter")) << dump(t.screen());

  t.keys({"F10"});
  ASSERT_TRUE(t.waitFor("CALENDARIO")) << dump(t.screen());
  t.keys({"F9", "Down"});  // F9 does nothing here
  ASSERT_TRUE(t.waitFor("Dom  Lun  Mar  Mie  Jue  Vie  Sab")) << dump(t.screen());
  EXPECT_FALSE(t.showing("X = SALIR")) << dump(t.screen());
  t.keys({"Escape"});
  ASSERT_TRUE(t.waitGone("CALENDARIO")) << dump(t.screen());

  // The menu goes on where it was: from "~Ventas" Left wraps to "~Salir".
  t.keys({"Left"});
  ASSERT_TRUE(t.waitFor("Del Programa")) << dump(t.screen());
  t.keys({"Enter"});
  EXPECT_TRUE(t.waitForEnd()) << dump(t.screen());
}

}  // namespace

namespace {

// F2 from the main menu of the real program: the lottery table in the generic pick list over the
// drop-down, Esc back to the same drop-down; F1 does nothing for a seller.
TEST(EndToEnd, LotteryTableFromTheMainMenu) {
  QB_END_TO_END(run, .demo = false);
  const std::string& program = run.program;
  const std::string& data = run.data;
  Tmux t = run.server("e2e");
  ASSERT_EQ(t.start(data, program).exitCode, 0);
  ASSERT_TRUE(t.waitFor("Vender Loter")) << dump(t.screen());

  t.keys({"F2"});
  ASSERT_TRUE(t.waitFor("LISTA DE LOTERIAS/SORTEOS")) << dump(t.screen());
  ASSERT_TRUE(t.waitFor("Buscar :")) << dump(t.screen());
  EXPECT_TRUE(t.showing("Descripci\xc3\xb3n")) << dump(t.screen());  // "ó" as tmux writes it (UTF-8)
  t.keys({"Escape"});
  EXPECT_TRUE(t.waitGone("LISTA DE LOTERIAS")) << dump(t.screen());
  EXPECT_TRUE(t.showing("Vender Loter")) << dump(t.screen());

  t.keys({"F1"});  // the phone guide is the manager's: nothing for a seller
  t.keys({"Left"});
  ASSERT_TRUE(t.waitFor("Del Programa")) << dump(t.screen());
  EXPECT_FALSE(t.showing("GUIA TELEFONICA")) << dump(t.screen());
  t.keys({"Enter"});
  EXPECT_TRUE(t.waitForEnd()) << dump(t.screen());
}

}  // namespace
