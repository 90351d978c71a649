// The real program under tmux on a demo agency: a ticket sold on lottery AUR, the day's list of
// its triples printed on the printer (a file), and then the sales screen refuses AUR.
#include <gtest/gtest.h>
#include <time.h>

#include "runtime/workarea/workarea.h"
#include "tests/install/process.h"
#include "tests/support/tempdir.h"
#include "tests/support/tmux.h"
#include "tests/support/tmuxsales.h"

namespace {

using install::testsupport::ProcessResult;
using qbtest::dump;
using qbtest::Tmux;

TEST(EndToEndList, PrintedDailyListClosesTheLotteryForTheSalesScreen) {
  QB_END_TO_END(run, .sells = true);
  const std::string& data = run.data;
  const std::string printerFile = run.printerFile();

  Tmux t = run.server("list");
  const ProcessResult started = run.startWithPrinter(t);
  ASSERT_EQ(started.exitCode, 0) << started.err;

  // A sale of triple 123 on AUR.
  ASSERT_NO_FATAL_FAILURE(qbtest::openSales(t, false));
  ASSERT_NO_FATAL_FAILURE(qbtest::typeBet(t, {"1", "2", "3", "Enter", "2", "Enter"}, "AUR 123   2.00"));
  ASSERT_NO_FATAL_FAILURE(qbtest::storeWithF2(t, "00000002"));
  ASSERT_NO_FATAL_FAILURE(qbtest::leaveSales(t, "Re-imprimir ticket"));

  // Listados, "Lista del día": AUR, its triples, the header texts as offered, the printer.
  t.keys({"Right"});
  ASSERT_TRUE(t.waitFor("Totales del d")) << dump(t.screen());
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitFor("Modo de Juego :")) << dump(t.screen());
  t.keys({"A", "U", "R"});
  ASSERT_TRUE(t.waitFor("TRIPLES")) << dump(t.screen());
  t.keys({"Down", "Enter"});
  ASSERT_TRUE(t.waitFor("Mensaje Parte Sup.Izq.:")) << dump(t.screen());
  t.keys({"Enter", "Enter"});
  ASSERT_TRUE(t.waitFor("Donde desea imprimirlo ?")) << dump(t.screen());
  t.keys({"I"});
  ASSERT_TRUE(t.waitGone("Donde desea imprimirlo ?")) << dump(t.screen());
  ASSERT_TRUE(t.waitFor("Totales del d")) << dump(t.screen());  // back in the menu

  const std::string printed = install::testsupport::slurp(printerFile);
  EXPECT_NE(printed.find("LISTA DE NUMEROS"), std::string::npos) << printed;
  EXPECT_NE(printed.find("|123 x 2.00"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Pagina N\xa7 : 1 de 1"), std::string::npos) << printed;

  // The sales screen now refuses AUR.
  t.keys({"Left"});
  ASSERT_TRUE(t.waitFor("Vender Loter")) << dump(t.screen());
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitFor(" OCA ")) << dump(t.screen());  // the first lottery still open is offered
  ASSERT_TRUE(t.waitForCursorColumn(6)) << dump(t.screen());
  t.keys({"Escape"});  // from the number field back to the lottery field
  ASSERT_TRUE(t.waitForCursorColumn(2)) << dump(t.screen());
  t.keys({"A", "U", "R", "Enter"});
  ASSERT_TRUE(t.waitFor("ya cerro por el d")) << dump(t.screen());

  rt::fs::Names names(data);
  rt::WorkArea issued(names);
  ASSERT_TRUE(issued.open("ILISTAS", rt::OpenMode::Shared));
  int aur = 0;
  for (issued.goTop(); !issued.eof(); issued.skip())
    if (issued.field("LOTERIA").asText() == "AUR" && issued.field("TIPO").asText() == "3") ++aur;
  EXPECT_EQ(aur, 1);
}

}  // namespace
