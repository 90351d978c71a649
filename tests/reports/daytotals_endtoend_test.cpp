// The real program under tmux as the manager on the demo agency: two tickets sold, the draw
// computed with the first one's number, that ticket paid and the second cancelled; then "Totales
// del día" shows the day's figures and F2 prints the summary ticket to the printer file.
#include <gtest/gtest.h>

#include "runtime/value/number.h"
#include "runtime/workarea/workarea.h"
#include "tests/install/process.h"
#include "tests/support/tempdir.h"
#include "tests/support/tmux.h"
#include "tests/support/tmuxsales.h"

namespace {

using install::testsupport::ProcessResult;
using qbtest::dump;
using qbtest::Tmux;

TEST(EndToEndDayTotals, SoldComputedPaidCancelledThenTheDayTotalsPrinted) {
  QB_END_TO_END(run, .sells = true);
  const std::string& data = run.data;
  const std::string printerFile = run.printerFile();

  Tmux t = run.server("daytotals");
  const ProcessResult started = run.startWithPrinter(t, {"USUARIO=GERENTE"});
  ASSERT_EQ(started.exitCode, 0) << started.err;

  // Two tickets: AUR 123 for 2.00 and AUR 45 for 1.00.
  ASSERT_NO_FATAL_FAILURE(qbtest::openSales(t, true, "Calcular premios"));
  ASSERT_TRUE(t.waitFor("Serial : 00000001")) << dump(t.screen());
  ASSERT_NO_FATAL_FAILURE(qbtest::typeBet(t, {"1", "2", "3", "Enter", "2", "Enter"}, "AUR 123   2.00"));
  ASSERT_NO_FATAL_FAILURE(qbtest::storeWithF2(t, "00000002"));
  ASSERT_TRUE(t.waitFor(" AUR ")) << dump(t.screen());
  ASSERT_NO_FATAL_FAILURE(qbtest::typeBet(t, {"4", "5", "Enter", "1", "Enter"}, "AUR 45    1.00"));
  ASSERT_NO_FATAL_FAILURE(qbtest::storeWithF2(t, "00000003"));
  ASSERT_NO_FATAL_FAILURE(qbtest::leaveSales(t, "Re-imprimir ticket"));

  // "Calcular premios" with 123 first.
  ASSERT_NO_FATAL_FAILURE(
      qbtest::computeAurDraw(t, "123", {"00000001 123    2.00   1200.00 1"}, "Re-imprimir ticket"));

  // "Pagar al ganador": ticket 1.
  t.keys({"Down", "Enter"});
  ASSERT_NO_FATAL_FAILURE(qbtest::payTicket(t, "1", "AUR P-1 123"));

  // "Eliminar ticket": ticket 2.
  t.keys({"Down", "Enter"});
  ASSERT_NO_FATAL_FAILURE(qbtest::cancelTicket(t, "2", "AUR 45  x     1.00"));
  ASSERT_TRUE(t.waitFor("Re-imprimir ticket")) << dump(t.screen());

  // "Totales del día" (option 32 of the lists): today, all lotteries.
  t.keys({"Right"});
  ASSERT_TRUE(t.waitFor("Lista del d")) << dump(t.screen());
  t.keys({"Down", "Enter"});
  ASSERT_TRUE(t.waitFor("Fecha :")) << dump(t.screen());
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitFor("Loteria :")) << dump(t.screen());
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitFor("Total General --->")) << dump(t.screen());
  // AUR: the triple 2.00 at 15 % and its 1,200.00 prize; the cancelled ticket counts nowhere.
  EXPECT_TRUE(t.showing("     TRIPLE AURORA                 15% 10%")) << dump(t.screen());
  EXPECT_TRUE(t.showing("TRIPLES            2.00      0.30        1.70   1,200.00  -1,198.30")) << dump(t.screen());
  EXPECT_TRUE(t.showing("Sub-Total -->           2.00      0.30        1.70   1,200.00  -1,198.30")) << dump(t.screen());
  EXPECT_TRUE(t.showing("Total General --->        2.00      0.30        1.70   1,200.00  -1,198.30")) << dump(t.screen());
  t.keys({"F2"});
  ASSERT_TRUE(t.waitFor("Lista del d")) << dump(t.screen());
  t.keys({"Right"});
  ASSERT_TRUE(t.waitFor("Compactaci")) << dump(t.screen());
  t.keys({"Right", "Right"});
  ASSERT_TRUE(t.waitFor("Del Programa")) << dump(t.screen());
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitForEnd()) << dump(t.screen());

  const std::string printed = install::testsupport::slurp(printerFile);
  EXPECT_NE(printed.find("TRIPLE AURORA        2.00   1,200.00 123"), std::string::npos) << printed;
  EXPECT_NE(printed.find("T O T A L     :\r"), std::string::npos) << printed;
  EXPECT_NE(printed.find("      2.00   1,200.00"), std::string::npos) << printed;
  EXPECT_NE(printed.find("UTILIDAD      :\x0e\r"), std::string::npos) << printed;
  EXPECT_NE(printed.find(" -1,198.30"), std::string::npos) << printed;

  // The day's totals record of AUR's triples.
  rt::fs::Names names(data);
  rt::WorkArea totals(names);
  ASSERT_TRUE(totals.open("TOTALES", rt::OpenMode::Shared));
  int triples = 0;
  for (totals.goTop(); !totals.eof(); totals.skip()) {
    if (totals.field("LOTERIA").asText() != "AUR" || totals.field("TIPO").asText() != "3") continue;
    ++triples;
    EXPECT_EQ(totals.field("VENTA_BRUT").asNumber(), 2);
    EXPECT_EQ(totals.field("VENTA_NETA").asNumber(), 1.7);
    EXPECT_EQ(totals.field("PREMIOS").asNumber(), 1200);
  }
  EXPECT_EQ(triples, 1);
}

}  // namespace
