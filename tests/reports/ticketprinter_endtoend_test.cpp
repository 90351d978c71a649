// The real program under tmux on the demo agency, as the manager: a ticket sold, its prize
// recorded, then "Ticket ganadores" (code 34, through the main loop and its activity record) and
// "Lista de Ventas en ticket" (code 315) printed into the printer file.
#include <gtest/gtest.h>

#include "runtime/expr/functions.h"
#include "runtime/indexorder/ntx_order.h"
#include "runtime/value/text.h"
#include "runtime/workarea/workarea.h"
#include "tests/install/process.h"
#include "tests/support/demoprize.h"
#include "tests/support/tempdir.h"
#include "tests/support/tmux.h"
#include "tests/support/tmuxsales.h"

namespace {

using install::testsupport::ProcessResult;
using qbtest::dump;
using qbtest::Tmux;

TEST(EndToEndReports, WinningTicketsAndTheSalesListOnTheTicketPrinter) {
  QB_END_TO_END(run, .sells = true);
  const std::string& data = run.data;
  const std::string printerFile = run.printerFile();
  rt::fs::Names names(data);

  Tmux t = run.server("ticketprinter");
  const ProcessResult started = run.startWithPrinter(t, {"USUARIO=GERENTE"});
  ASSERT_EQ(started.exitCode, 0) << started.err;

  // A ticket of AUR 123 for 2.00, sold with F2 from "Vender Lotería" (the next drop-down).
  ASSERT_NO_FATAL_FAILURE(qbtest::openSales(t, true));
  ASSERT_NO_FATAL_FAILURE(qbtest::typeBet(t, {"1", "2", "3", "Enter", "2", "Enter"}, "Total =    2.00"));
  ASSERT_NO_FATAL_FAILURE(qbtest::storeWithF2(t, "00000002"));
  ASSERT_NO_FATAL_FAILURE(qbtest::leaveSales(t, "Vender Loter"));

  rt::Date day;
  {
    rt::WorkArea lines(names);
    ASSERT_TRUE(lines.open("DETASERI", rt::OpenMode::Shared));
    day = lines.field("FECHA").asDate();
  }
  qbtest::writeDemoPrize(names, day, 1, 600);
  const std::string before = install::testsupport::slurp(printerFile);

  // "Ticket ganadores": "L~istados", two items down.
  t.keys({"Right"});
  ASSERT_TRUE(t.waitFor("Ticket ganadores")) << dump(t.screen());
  t.keys({"Down", "Down", "Enter"});
  ASSERT_TRUE(t.waitFor("Fecha del Sorteo : " + day.dmy())) << dump(t.screen());
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitForCursorColumn(41)) << dump(t.screen());
  t.keys({"a", "u", "r"});
  ASSERT_TRUE(t.waitGone("Fecha del Sorteo")) << dump(t.screen());
  ASSERT_TRUE(t.waitFor("Ticket ganadores")) << dump(t.screen());
  std::string printed = install::testsupport::slurp(printerFile).substr(before.size());
  EXPECT_NE(printed.find("Ticket No. \r\n  \x0e" "00000001\r\n\r\n  \x0e" + day.dmy() +
                         "\r\n  TRIPLE AURORA \xb3SORTEO DIARIO\r\n  123 x  2.00= 600.00\r\n"),
            std::string::npos)
      << printed;
  EXPECT_NE(printed.find("  Bs. \x0e 600.00\r\n\r\n  " + std::string(20, '-')), std::string::npos) << printed;
  {
    rt::WorkArea log(names);
    ASSERT_TRUE(log.open("ACCIONES", rt::OpenMode::Shared));
    bool found = false;
    for (log.goTop(); !log.eof(); log.skip())
      found = found || rt::trimRight(log.field("DESCRIPCIO").asText()) == "1 TICKETS GANADORES";
    EXPECT_TRUE(found);
  }

  // "Lista de Ventas en ticket", the last item of the drop-down: up from "Ticket ganadores" past
  // the first item.
  const size_t listed = install::testsupport::slurp(printerFile).size();
  t.keys({"Up", "Up", "Up", "Enter"});
  ASSERT_TRUE(t.waitFor("Tipo de jugada :")) << dump(t.screen());
  t.keys({"A", "U", "R"});
  ASSERT_TRUE(t.waitFor("TRIPLES")) << dump(t.screen());
  t.keys({"Down", "Enter"});  // TRIPLES, after TERMINALES
  ASSERT_TRUE(t.waitGone("Tipo de jugada :")) << dump(t.screen());
  printed = install::testsupport::slurp(printerFile).substr(listed);
  // The entry at column 4 with its amount two columns further; the count and the total.
  EXPECT_NE(printed.find("  Lista de Ventas\r\n  " + std::string(20, '-') + "\r\n    \x0f\r    123x\r" +
                         std::string(6, ' ') + "   2.00:"),
            std::string::npos)
      << printed;
  EXPECT_NE(printed.find("  \x0e\x0f\r   " "  1 =\r" + std::string(6, ' ') + "       2.00"), std::string::npos)
      << printed;

  t.keys({"Left", "Left", "Left"});
  ASSERT_TRUE(t.waitFor("Del Programa")) << dump(t.screen());
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitForEnd()) << dump(t.screen());
}

}  // namespace
