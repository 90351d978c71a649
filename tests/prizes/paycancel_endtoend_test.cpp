// The real program under tmux on the demo agency, terminal 1: a ticket sold, its prize recorded,
// the ticket paid from "Pagar al ganador" (the receipt in the printer file); a second ticket sold
// and cancelled from "Eliminar ticket"; the day's sold amounts are then those of the first ticket.
#include <gtest/gtest.h>
#include <time.h>

#include <map>

#include "runtime/expr/functions.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/indexorder/ntx_order.h"
#include "runtime/value/number.h"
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

// Builds a map keyed by each NUM_JUGA record's date (its first ten characters, used below)
// followed by a space, LOTERIA, TIPO, NUMERO through NTOS at width 3 and SIGNO, with the record's
// BOLIVARES as trimmed two-decimal text as the value; a later record with an equal key replaces an
// earlier one.
std::map<std::string, std::string> soldAmounts(const rt::fs::Names& names) {
  rt::WorkArea sold(names);
  // EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning void;
  // a failed open is still reported.
  EXPECT_TRUE(sold.open("NUM_JUGA", rt::OpenMode::Shared));
  std::map<std::string, std::string> out;
  for (sold.goTop(); !sold.eof(); sold.skip())
    out[sold.field("FECHA").asDate().dmy() + " " + sold.field("LOTERIA").asText() + sold.field("TIPO").asText() +
        rt::expr::NTOS(sold.field("NUMERO").asNumber(), 3) + sold.field("SIGNO").asText()] =
        rt::trim(rt::numberText(sold.field("BOLIVARES").asNumber(), 12, 2));
  return out;
}

TEST(EndToEndPrizes, ATicketPaidAndAnotherCancelled) {
  QB_END_TO_END(run, .sells = true);
  const std::string& data = run.data;
  const std::string printerFile = run.printerFile();
  rt::fs::Names names(data);

  Tmux t = run.server("prizes");
  const ProcessResult started = run.startWithPrinter(t);
  ASSERT_EQ(started.exitCode, 0) << started.err;
  // Wraps the helper so every return from the sales screen checks for the same menu text.
  auto leaveSales = [&] { ASSERT_NO_FATAL_FAILURE(qbtest::leaveSales(t, "Pagar al ganador")); };

  // Ticket 1, sold with F2.
  ASSERT_NO_FATAL_FAILURE(qbtest::openSales(t, false));
  // Bet on number 123 with amount 2, so the ticket's total reads 2.00.
  ASSERT_NO_FATAL_FAILURE(qbtest::typeBet(t, {"1", "2", "3", "Enter", "2", "Enter"}, "Total =    2.00"));
  // Storing ticket 1 makes the screen offer serial 00000002 next.
  ASSERT_NO_FATAL_FAILURE(qbtest::storeWithF2(t, "00000002"));
  leaveSales();
  // Only ticket 1 is sold so far, so exactly one record exists; its key starts with the sale day,
  // which the prize and the payment date checks need.
  const std::map<std::string, std::string> afterFirst = soldAmounts(names);
  ASSERT_EQ(afterFirst.size(), 1u);
  const rt::Date day = rt::Date::fromDmy(afterFirst.begin()->first.substr(0, 10));

  // Its prize, then "Pagar al ganador" (two items down; the seller's menu hides the others).
  qbtest::writeDemoPrize(names, day, 1, 1200);
  t.keys({"Down", "Down", "Enter"});
  ASSERT_TRUE(t.waitFor("Pagar al Ganador")) << dump(t.screen());
  t.keys({"1", "Enter"});
  // The prize written above appears as lottery AUR, place 1, number 123, 1200 Bs.
  ASSERT_TRUE(t.waitFor("AUR P-1 123 Bs.   1200")) << dump(t.screen());
  ASSERT_TRUE(t.waitFor("Es correcto ?")) << dump(t.screen());
  EXPECT_TRUE(t.showing("Total a pagar      1,200.00")) << dump(t.screen());
  t.keys({"Enter"});
  // Enter on the confirmation pays; the listing clearing means the payment has finished.
  ASSERT_TRUE(t.waitGone("AUR P-1 123")) << dump(t.screen());
  t.keys({"Escape"});
  ASSERT_TRUE(t.waitGone("Pagar al Ganador")) << dump(t.screen());

  {
    // The prize record is paid, dated the sale day, and attributed to terminal 1.
    rt::WorkArea prizes(names);
    ASSERT_TRUE(prizes.open("GANADORE", rt::OpenMode::Shared));
    EXPECT_TRUE(prizes.field("PAGADO").asLogical());
    EXPECT_EQ(prizes.field("FECHA_PAGO").asDate(), day);
    EXPECT_EQ(rt::trim(prizes.field("PAGADO_POR").asText()), "1");
  }
  // The receipt in the printer file carries serial 00000001, the booth line and the grouped amount
  // 1,200.00.
  const std::string printed = install::testsupport::slurp(printerFile);
  EXPECT_NE(printed.find("N\xa7 Ticket cancelado\r\n   \x0e" "00000001\r\n   TAQUILLA PRINCIPAL"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Monto cancelado : \r\n   \x0e" + shell::groupedAmount(1200_bs)), std::string::npos)
      << printed;

  // Ticket 2 (the sales screen is two items up), then "Eliminar ticket" (three items down).
  t.keys({"Up", "Up", "Enter"});
  // The sales screen opens at the next serial, 2.
  ASSERT_TRUE(t.waitFor("Serial : 00000002")) << dump(t.screen());
  ASSERT_TRUE(t.waitFor(" AUR ")) << dump(t.screen());
  ASSERT_NO_FATAL_FAILURE(qbtest::typeBet(t, {"4", "5", "Enter", "1", "Enter"}, "AUR 45    1.00"));
  ASSERT_NO_FATAL_FAILURE(qbtest::typeBet(t, {"Enter", "4", "5", "6", "Enter", "3", "Enter"}, "AUR 456   3.00"));
  ASSERT_TRUE(t.waitFor("Total =    4.00")) << dump(t.screen());
  ASSERT_NO_FATAL_FAILURE(qbtest::storeWithF2(t, "00000003"));
  leaveSales();
  // Ticket 2's bets have changed the sold amounts.
  ASSERT_NE(soldAmounts(names), afterFirst);

  t.keys({"Down", "Down", "Down", "Enter"});
  // Cancels serial 2, expecting its 45 line for 1.00 to be shown.
  ASSERT_NO_FATAL_FAILURE(qbtest::cancelTicket(t, "2", "AUR 45  x     1.00"));

  // The program ends from "Del Programa".
  ASSERT_TRUE(t.waitFor("Vender Loter")) << dump(t.screen());
  t.keys({"Left"});
  ASSERT_TRUE(t.waitFor("Del Programa")) << dump(t.screen());
  t.keys({"Enter"});
  // Waiting for the process to end before the table reads below.
  ASSERT_TRUE(t.waitForEnd()) << dump(t.screen());

  // Equal maps mean ticket 2's records for 45 and 456 are gone, not left at 0.00, and ticket 1's
  // amount is unchanged.
  EXPECT_EQ(soldAmounts(names), afterFirst);
  rt::WorkArea lines(names);
  ASSERT_TRUE(lines.open("DETASERI", rt::OpenMode::Shared));
  int count = 0;
  // Ticket 2's detail lines are removed, so only ticket 1's single line remains.
  for (lines.goTop(); !lines.eof(); lines.skip(), ++count) EXPECT_EQ(lines.field("SERIAL").asNumber(), 1);
  EXPECT_EQ(count, 1);
  rt::WorkArea cancelled(names);
  ASSERT_TRUE(cancelled.open("TICKELIM", rt::OpenMode::Shared));
  // The cancellation record is for serial 2 with its whole amount, 1.00 + 3.00 = 4.00.
  EXPECT_EQ(cancelled.field("SERIAL").asNumber(), 2);
  EXPECT_EQ(rt::trim(rt::numberText(cancelled.field("MONTO").asNumber(), 12, 2)), "4.00");
}

}  // namespace
