// The real program under tmux on the demo agency, terminal 1 as a seller: a ticket sold and paid,
// another sold and cancelled; then the day totals, the cancelled and the paid tickets reached from
// the lists menu, with their figures in the printer file and TOTALCAJ.
#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <thread>

#include "runtime/expr/functions.h"
#include "runtime/indexorder/ntx_order.h"
#include "runtime/value/text.h"
#include "runtime/workarea/workarea.h"
#include "shell/numbertexts.h"
#include "tests/install/process.h"
#include "tests/support/demoprize.h"
#include "tests/support/tempdir.h"
#include "tests/support/tmux.h"
#include "tests/support/tmuxsales.h"

using namespace rt::literals;

namespace {

using install::testsupport::ProcessResult;
using qbtest::dump;
using qbtest::Tmux;

TEST(EndToEndDayReports, TotalsCancelledAndPaidTicketsOfTheDay) {
  QB_END_TO_END(run, .sells = true);
  const std::string& data = run.data;
  const std::string printerFile = run.printerFile();
  rt::fs::Names names(data);

  Tmux t = run.server("dayreports");
  const ProcessResult started = run.startWithPrinter(t);
  ASSERT_EQ(started.exitCode, 0) << started.err;
  auto leaveSales = [&] { ASSERT_NO_FATAL_FAILURE(qbtest::leaveSales(t, "Pagar al ganador")); };
  auto printed = [&] { return install::testsupport::slurp(printerFile); };
  auto waitPrinted = [&](const std::string& text) {
    for (int i = 0; i < 100; ++i) {
      if (printed().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  };

  // Ticket 1: AUR 123 for 2.00, sold with F2.
  ASSERT_NO_FATAL_FAILURE(qbtest::openSales(t, false));
  ASSERT_NO_FATAL_FAILURE(qbtest::typeBet(t, {"1", "2", "3", "Enter", "2", "Enter"}, "Total =    2.00"));
  ASSERT_NO_FATAL_FAILURE(qbtest::storeWithF2(t, "00000002"));
  leaveSales();
  rt::SystemClock machine;
  const rt::Date day = machine.today();

  // Its prize, paid from "Pagar al ganador".
  qbtest::writeDemoPrize(names, day, 1, 1200);
  t.keys({"Down", "Down", "Enter"});
  ASSERT_NO_FATAL_FAILURE(qbtest::payTicket(t, "1", "AUR P-1 123"));

  // Ticket 2: AUR 45 for 1.00 and 456 for 3.00, then cancelled.
  t.keys({"Up", "Up", "Enter"});
  ASSERT_TRUE(t.waitFor("Serial : 00000002")) << dump(t.screen());
  ASSERT_TRUE(t.waitFor(" AUR ")) << dump(t.screen());
  ASSERT_NO_FATAL_FAILURE(qbtest::typeBet(t, {"4", "5", "Enter", "1", "Enter"}, "AUR 45    1.00"));
  ASSERT_NO_FATAL_FAILURE(qbtest::typeBet(t, {"Enter", "4", "5", "6", "Enter", "3", "Enter"}, "Total =    4.00"));
  ASSERT_NO_FATAL_FAILURE(qbtest::storeWithF2(t, "00000003"));
  leaveSales();
  t.keys({"Down", "Down", "Down", "Enter"});
  ASSERT_NO_FATAL_FAILURE(qbtest::cancelTicket(t, "2", "AUR 45  x     1.00"));
  ASSERT_TRUE(t.waitFor("Vender Loter")) << dump(t.screen());

  // The lists menu, one to the right: "Totales del dia" (32), every lottery.
  t.keys({"Right"});
  ASSERT_TRUE(t.waitFor("Tickets Pagados")) << dump(t.screen());
  t.keys({"Down", "Enter"});
  ASSERT_TRUE(t.waitFor("Loteria :")) << dump(t.screen());
  t.keys({"Enter"});
  ASSERT_TRUE(waitPrinted("VENTA BRUTA Bs.\r\n  \x0e" + shell::groupedAmount(2_bs) + "\r\n")) << printed();
  EXPECT_NE(printed().find("\x0e\x0fTODOS LOS     \x12"), std::string::npos) << printed();
  ASSERT_TRUE(t.waitGone("Loteria :")) << dump(t.screen());
  {
    rt::WorkArea totals(names);
    ASSERT_TRUE(totals.open("TOTALCAJ", rt::OpenMode::Shared));
    int n = 0;
    for (totals.goTop(); !totals.eof(); totals.skip(), ++n) {
      EXPECT_EQ(totals.field("LOTERIA").asText(), "AUR");
      EXPECT_EQ(totals.field("VENDEDOR").asText(), "1  ");
      EXPECT_EQ(totals.field("FECHA").asDate(), day);
      EXPECT_EQ(totals.field("VENTA_BRUT").asNumber(), 2);
    }
    EXPECT_EQ(n, 1);
  }

  // "Tickets Eliminados" (311, three items down past the two enabled winning-number lists): today's
  // box of ticket 2 in the viewer, F2 prints the summary.
  t.keys({"Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(t.waitFor("Listado de tickets eliminados")) << dump(t.screen());
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitFor("Total :         4.00")) << dump(t.screen());
  EXPECT_TRUE(t.showing("N\u00ba :00000002")) << dump(t.screen());
  EXPECT_TRUE(t.showing("[F2] Imprime el resumen  [Esc] Sale")) << dump(t.screen());  // the status line
  t.keys({"F2"});
  ASSERT_TRUE(waitPrinted("No.    1 = Bs.      4.00")) << printed();
  t.keys({"Escape"});
  ASSERT_TRUE(t.waitGone("Listado de tickets eliminados")) << dump(t.screen());

  // "Tickets Pagados" (312): ticket 1 and its 1,200.
  t.keys({"Down", "Enter"});
  ASSERT_TRUE(t.waitFor("Listado de tickets pagados")) << dump(t.screen());
  t.keys({"Enter"});
  ASSERT_TRUE(waitPrinted("No.   1 =Bs.    1200")) << printed();
  EXPECT_NE(printed().find("N\xa7 \x0e" "00000001"), std::string::npos) << printed();
  ASSERT_TRUE(t.waitGone("Listado de tickets pagados")) << dump(t.screen());

  // The program ends from "Del Programa".
  t.keys({"Left", "Left"});
  ASSERT_TRUE(t.waitFor("Del Programa")) << dump(t.screen());
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitForEnd()) << dump(t.screen());
}

}  // namespace
