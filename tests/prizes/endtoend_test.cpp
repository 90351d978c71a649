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

// The manager sells AUR 123 for 5.00, computes the draw with 123, pays the ticket, computes the same
// draw again and types the serial once more: the prize stays paid, the re-run says it kept it, and
// there is one receipt.
TEST(EndToEndDraw, ARerunAfterThePaymentLeavesThePrizePaidOnce) {
  QB_END_TO_END(run, .sells = true);
  Tmux t = run.server("rerunpaid");
  const ProcessResult started = run.startWithPrinter(t, {"USUARIO=GERENTE"});
  ASSERT_EQ(started.exitCode, 0) << started.err;

  ASSERT_NO_FATAL_FAILURE(qbtest::openSales(t, true, "Calcular premios"));
  ASSERT_TRUE(t.waitFor("Serial : 00000001")) << dump(t.screen());
  ASSERT_NO_FATAL_FAILURE(qbtest::typeBet(t, {"1", "2", "3", "Enter", "5", "Enter"}, "AUR 123   5.00"));
  ASSERT_NO_FATAL_FAILURE(qbtest::storeWithF2(t, "00000002"));
  ASSERT_NO_FATAL_FAILURE(qbtest::leaveSales(t, "Re-imprimir ticket"));
  ASSERT_NO_FATAL_FAILURE(
      qbtest::computeAurDraw(t, "123", {"00000001 123    5.00   3000.00 1", "3,000.00"}, "Re-imprimir ticket"));

  // "Pagar al ganador" is the item below "Calcular premios".
  t.keys({"Down", "Enter"});
  ASSERT_NO_FATAL_FAILURE(qbtest::payTicket(t, "1", "AUR P-1 123 Bs.   3000"));

  // Back up to "Vender Lotería", from where "Calcular premios" is two items down: the re-run.
  t.keys({"Up", "Up", "Up"});
  ASSERT_NO_FATAL_FAILURE(qbtest::computeAurDraw(t, "123", {"Se mantuvo 1 premio pagado", "00000001 123    5.00"},
                                                 "Re-imprimir ticket"));
  t.keys({"Down", "Enter"});
  ASSERT_TRUE(t.waitFor("Pagar al Ganador")) << dump(t.screen());
  t.keys({"1", "Enter"});
  ASSERT_TRUE(t.waitFor("Ticket Pagado")) << dump(t.screen());
  EXPECT_FALSE(t.showing("AUR P-1 123")) << dump(t.screen());
  t.keys({"Escape"});
  ASSERT_TRUE(t.waitGone("Pagar al Ganador")) << dump(t.screen());

  t.keys({"Right", "Right", "Right", "Right"});
  ASSERT_TRUE(t.waitFor("Del Programa")) << dump(t.screen());
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitForEnd()) << dump(t.screen());

  const std::string printed = install::testsupport::slurp(run.printerFile());
  const size_t first = printed.find("Ticket cancelado");
  ASSERT_NE(first, std::string::npos) << printed;
  EXPECT_EQ(printed.find("Ticket cancelado", first + 1), std::string::npos) << "paid twice: " << printed;
  rt::fs::Names names(run.data);
  rt::WorkArea g(names);
  ASSERT_TRUE(g.open("GANADORE", rt::OpenMode::Shared));
  int live = 0;
  for (g.goTop(); !g.eof(); g.skip(), ++live) EXPECT_TRUE(g.field("PAGADO").asLogical());
  EXPECT_EQ(live, 1);
}

}  // namespace
