// The real program under tmux: a bet of AUR on the ticket, then AUR's list is issued elsewhere (its
// ILISTAS record written as another terminal's sending writes it); F2 takes the bet off with the
// closing window and stores and prints nothing.
#include <gtest/gtest.h>

#include "runtime/expr/functions.h"
#include "runtime/indexorder/ntx_order.h"
#include "runtime/workarea/workarea.h"
#include "tests/install/process.h"
#include "tests/support/tmux.h"
#include "tests/support/tmuxsales.h"

namespace {

using qbtest::dump;

void issueList(const std::string& data, const std::string& lottery) {
  const rt::fs::Names names(data);
  rt::WorkArea issued(names);
  ASSERT_TRUE(issued.open("ILISTAS", rt::OpenMode::Shared));
  issued.addOrder(rt::indexorder::NtxOrder::open(issued, names, "ILISTAS", rt::expr::Functions::standard()));
  ASSERT_TRUE(issued.append());
  issued.setField("FECHA", rt::Value::date(rt::SystemClock().today()));
  issued.setField("HORA", rt::Value::text("10:00:00"));
  issued.setField("LOTERIA", rt::Value::text(lottery));
  issued.setField("TIPO", rt::Value::text("3"));
  issued.commit();
  issued.close();
}

TEST(EndToEndClosedLottery, F2RefusesTheBetsOfALotteryClosedSinceTheyWereTyped) {
  QB_END_TO_END(run, .sells = true);
  qbtest::Tmux t = run.server("closed");
  ASSERT_EQ(run.startWithPrinter(t).exitCode, 0);
  ASSERT_NO_FATAL_FAILURE(qbtest::openSales(t, false));
  ASSERT_NO_FATAL_FAILURE(qbtest::typeBet(t, {"1", "2", "3", "Enter", "2", "Enter"}, "AUR 123   2.00"));
  ASSERT_TRUE(t.waitForCursorColumn(6)) << dump(t.screen());

  ASSERT_NO_FATAL_FAILURE(issueList(run.data, "AUR"));
  t.keys({"F2"});
  ASSERT_TRUE(t.waitFor("Se quit\u00f3 AUR del ticket; no se grab\u00f3.")) << dump(t.screen());
  EXPECT_TRUE(t.showing("Esta loter\u00eda ya cerro por el d\u00eda de hoy")) << dump(t.screen());
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitGone("Se quit\u00f3 AUR")) << dump(t.screen());
  EXPECT_FALSE(t.showing("AUR 123")) << dump(t.screen());
  EXPECT_TRUE(t.showing("Serial : 00000001")) << dump(t.screen());

  // The empty ticket leaves at once; then the program.
  ASSERT_TRUE(t.waitForCursorColumn(2)) << dump(t.screen());
  t.keys({"Escape"});
  ASSERT_TRUE(t.waitFor("Re-imprimir ticket")) << dump(t.screen());
  ASSERT_NO_FATAL_FAILURE(qbtest::leaveProgram(t));

  EXPECT_EQ(install::testsupport::slurp(run.printerFile()), "");
  const rt::fs::Names names(run.data);
  for (const char* table : {"SERIALES", "DETASERI", "NUM_JUGA"}) {
    rt::WorkArea a(names);
    ASSERT_TRUE(a.open(table, rt::OpenMode::Shared));
    EXPECT_EQ(a.recCount(), 0u) << table;
  }
}

}  // namespace
