// The real program under tmux: a ticket sold on the demo agency's AUR, then, as the manager,
// "Calcular premios" with that number as first prize: the winner shows in the window, the printed
// list holds it, and GANADORE holds its prize record.
#include <gtest/gtest.h>
#include <time.h>

#include "runtime/fs/fs.h"
#include "runtime/workarea/workarea.h"
#include "tests/install/process.h"
#include "tests/support/tempdir.h"
#include "tests/support/tmux.h"
#include "tests/support/tmuxsales.h"

namespace {

using install::testsupport::ProcessResult;
using qbtest::dump;
using qbtest::Tmux;

TEST(EndToEndDraw, SoldTicketWinsWhenItsNumberIsEntered) {
  QB_END_TO_END(run, .sells = true);
  const std::string& data = run.data;
  const std::string printerFile = run.printerFile();

  Tmux t = run.server("draw");
  const ProcessResult started = run.startWithPrinter(t, {"USUARIO=GERENTE"});
  ASSERT_EQ(started.exitCode, 0) << started.err;

  // The manager's menu opens on the lottery drop-down; the sales one is to its right.
  ASSERT_NO_FATAL_FAILURE(qbtest::openSales(t, true, "Calcular premios"));
  ASSERT_TRUE(t.waitFor("Serial : 00000001")) << dump(t.screen());
  ASSERT_NO_FATAL_FAILURE(qbtest::typeBet(t, {"1", "2", "3", "Enter", "2", "Enter"}, "AUR 123   2.00"));
  ASSERT_NO_FATAL_FAILURE(qbtest::storeWithF2(t, "00000002"));
  ASSERT_NO_FATAL_FAILURE(qbtest::leaveSales(t, "Re-imprimir ticket"));

  // "Calcular premios": two rows down past the separator; then Esc at the date.
  ASSERT_NO_FATAL_FAILURE(
      qbtest::computeAurDraw(t, "123", {"00000001 123    2.00   1200.00 1", "1,200.00"}, "Re-imprimir ticket"));

  // Out of the program.
  t.keys({"Right", "Right", "Right", "Right"});
  ASSERT_TRUE(t.waitFor("Del Programa")) << dump(t.screen());
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitForEnd()) << dump(t.screen());

  const std::string printed = install::testsupport::slurp(printerFile);
  EXPECT_NE(printed.find("TICKETS GANADORES DEL : "), std::string::npos) << printed;
  EXPECT_NE(printed.find("1ro : 123"), std::string::npos) << printed;
  EXPECT_NE(printed.find("00000001 123x\r"), std::string::npos) << printed;
  EXPECT_NE(printed.find("   1200.00  1 "), std::string::npos) << printed;

  rt::fs::Names names(data);
  rt::WorkArea g(names);
  ASSERT_TRUE(g.open("GANADORE", rt::OpenMode::Shared));
  ASSERT_EQ(g.recCount(), 1u);
  g.goTop();
  EXPECT_EQ(g.field("SERIAL").asNumber(), 1);
  EXPECT_EQ(g.field("LOTERIA").asText(), "AUR");
  EXPECT_EQ(g.field("LUGAR").asNumber(), 1);
  EXPECT_EQ(g.field("NUMERO").asNumber(), 123);
  EXPECT_EQ(g.field("MONTO_PAGA").asNumber(), 1200);
  EXPECT_FALSE(g.field("PAGADO").asLogical());
}

}  // namespace
