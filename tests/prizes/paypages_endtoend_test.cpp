// The real program under tmux: a ticket with sixteen prizes paid from "Pagar al ganador". The
// listing shows them a page at a time, every line whole, Enter goes to the next page, and the
// confirmation on the last page pays them all.
#include <gtest/gtest.h>

#include "runtime/workarea/workarea.h"
#include "tests/support/demoprize.h"
#include "tests/support/tmux.h"
#include "tests/support/tmuxsales.h"

namespace {

using qbtest::dump;
using qbtest::Tmux;

TEST(EndToEndPrizes, SixteenPrizesArePaidPageByPage) {
  QB_END_TO_END(run, .sells = true);
  const rt::fs::Names names(run.data);
  Tmux t = run.server("pages");
  ASSERT_EQ(run.startWithPrinter(t).exitCode, 0);
  ASSERT_NO_FATAL_FAILURE(qbtest::openSales(t, false));
  ASSERT_NO_FATAL_FAILURE(qbtest::typeBet(t, {"1", "2", "3", "Enter", "2", "Enter"}, "Total =    2.00"));
  ASSERT_NO_FATAL_FAILURE(qbtest::storeWithF2(t, "00000002"));
  ASSERT_NO_FATAL_FAILURE(qbtest::leaveSales(t, "Pagar al ganador"));
  for (int k = 0; k < 16; ++k) qbtest::writeDemoPrize(names, rt::SystemClock().today(), 1, 1000 + k);

  t.keys({"Down", "Down", "Enter"});
  ASSERT_TRUE(t.waitFor("Pagar al Ganador")) << dump(t.screen());
  t.keys({"1", "Enter"});
  ASSERT_TRUE(t.waitFor("P\u00e1g. 1/2")) << dump(t.screen());
  EXPECT_TRUE(t.showing("AUR P-1 123 Bs.   1000")) << dump(t.screen());
  EXPECT_TRUE(t.showing("AUR P-1 123 Bs.   1010")) << dump(t.screen());
  EXPECT_TRUE(t.showing("[Enter] M\u00e1s premios")) << dump(t.screen());
  EXPECT_TRUE(t.showing("Total a pagar     16,120.00")) << dump(t.screen());
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitFor("P\u00e1g. 2/2")) << dump(t.screen());
  ASSERT_TRUE(t.waitFor("Es correcto ?")) << dump(t.screen());
  EXPECT_TRUE(t.showing("AUR P-1 123 Bs.   1015")) << dump(t.screen());
  EXPECT_FALSE(t.showing("AUR P-1 123 Bs.   1000")) << dump(t.screen());
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitGone("Es correcto ?")) << dump(t.screen());
  ASSERT_TRUE(t.waitGone("P\u00e1g. 2/2")) << dump(t.screen());
  t.keys({"Escape"});
  ASSERT_TRUE(t.waitGone("Pagar al Ganador")) << dump(t.screen());
  ASSERT_NO_FATAL_FAILURE(qbtest::leaveProgram(t));

  rt::WorkArea prizes(names);
  ASSERT_TRUE(prizes.open("GANADORE", rt::OpenMode::Shared));
  int paid = 0;
  for (prizes.goTop(); !prizes.eof(); prizes.skip()) paid += prizes.field("PAGADO").asLogical() ? 1 : 0;
  EXPECT_EQ(paid, 16);
}

}  // namespace
