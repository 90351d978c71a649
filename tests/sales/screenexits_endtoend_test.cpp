// The real program under tmux on the demo agency: the sales screen is left with Esc when every
// lottery is closed for the day; a height the terminal cannot show lets no typed key through; a
// bet cut by F2's final check shows the amount the ticket holds; F2 on a number whose own limit
// is 0.00 says why the ticket is not stored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/fs/fs.h"
#include "runtime/workarea/workarea.h"
#include "tests/support/tmux.h"
#include "tests/support/tmuxsales.h"

namespace {

using install::testsupport::ProcessResult;
using qbtest::dump;
using qbtest::Tmux;

// Some row of the pane holds both texts.
bool rowWith(const Tmux& t, const std::string& a, const std::string& b) {
  for (const std::string& row : t.screen())
    if (row.find(a) != std::string::npos && row.find(b) != std::string::npos) return true;
  return false;
}

// Every lottery of the demo closed since 00:01 AM: the sales screen's opening records each one's
// closing in ILISTAS, as a manager's sending of the day's sales does.
TEST(EndToEndScreenExits, EscLeavesWhenEveryLotteryIsClosedForTheDay) {
  if (qbtest::minuteOfDay() < 3) GTEST_SKIP() << "the lotteries close at 00:01 AM in this run";
  QB_END_TO_END(run);
  {
    rt::fs::Names names(run.data);
    rt::WorkArea lotteries(names);
    ASSERT_TRUE(lotteries.open("LOTERIAS", rt::OpenMode::Exclusive));
    for (lotteries.goTop(); !lotteries.eof(); lotteries.skip())
      lotteries.setField("HORA_CIERR", rt::Value::text("00:01A"));
    lotteries.close();
    rt::fs::erase(names, "HORA.NTX");  // its keys hold the closing times: built again at start-up
  }
  Tmux t = run.server("closed");
  const ProcessResult started = run.startWithPrinter(t);
  ASSERT_EQ(started.exitCode, 0) << started.err;
  ASSERT_TRUE(t.waitFor("Vender Loter")) << dump(t.screen());
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitFor("ya cerro por el d")) << dump(t.screen());  // the default lottery refused
  t.keys({"Escape"});
  ASSERT_TRUE(t.waitGone("ya cerro por el d")) << dump(t.screen());
  t.keys({"Escape"});
  ASSERT_TRUE(t.waitGone("Serial : ")) << dump(t.screen());  // the sales screen is left
  ASSERT_TRUE(t.waitFor("Re-imprimir ticket")) << dump(t.screen());  // the main menu again
  EXPECT_FALSE(t.showing("ya cerro por el d")) << dump(t.screen());
}

// F5 chooses 43 lines in a terminal of 25: its message is up and a bet typed blind reaches no
// field; the terminal made larger shows the screen as it was; smaller again, Esc goes back to 25.
TEST(EndToEndScreenExits, KeysDoNothingWhileTheTerminalIsTooSmall) {
  QB_END_TO_END(run, .sells = true);
  Tmux t = run.server("small");
  const ProcessResult started = run.startWithPrinter(t);
  ASSERT_EQ(started.exitCode, 0) << started.err;
  ASSERT_NO_FATAL_FAILURE(qbtest::openSales(t, false));
  ASSERT_TRUE(t.waitForCursorColumn(6)) << dump(t.screen());
  t.keys({"F5"});
  ASSERT_TRUE(t.waitFor("Modo de Pantalla")) << dump(t.screen());
  t.keys({"Right", "Right", "Enter"});
  ASSERT_TRUE(t.waitFor("agr\xc3\xa1ndela")) << dump(t.screen());
  ASSERT_TRUE(t.waitFor("La pantalla necesita 80 columnas x 43 filas")) << dump(t.screen());
  t.keys({"1", "2", "3", "Enter", "5", "Enter", "F2"});

  t.command({"resize-window", "-t", "qb", "-x", "80", "-y", "43"});
  ASSERT_TRUE(t.waitGone("agr\xc3\xa1ndela")) << dump(t.screen());
  ASSERT_TRUE(t.waitFor("Total =")) << dump(t.screen());
  EXPECT_TRUE(t.waitFor("Serial : 00000001")) << dump(t.screen());  // nothing stored
  EXPECT_FALSE(t.showing("123")) << dump(t.screen());
  EXPECT_TRUE(rowWith(t, "Repetir n", "Cambiar modo de pantalla")) << dump(t.screen());

  t.command({"resize-window", "-t", "qb", "-x", "80", "-y", "25"});
  ASSERT_TRUE(t.waitFor("agr\xc3\xa1ndela")) << dump(t.screen());
  t.keys({"4", "5", "Enter"});
  t.keys({"Escape"});
  ASSERT_TRUE(t.waitGone("agr\xc3\xa1ndela")) << dump(t.screen());
  ASSERT_TRUE(t.waitFor("Cambiar modo de pantalla")) << dump(t.screen());
  ASSERT_TRUE(t.waitFor("Total =")) << dump(t.screen());
  const std::vector<std::string> rows = t.screen();
  ASSERT_GE(rows.size(), 25u);
  EXPECT_NE(rows[19].find("Repetir n"), std::string::npos) << dump(rows);  // the frame of 25 rows
  EXPECT_EQ(rows[5].find("45"), std::string::npos) << dump(rows);
  // The screen works on at its lottery field: a bet typed now is taken.
  ASSERT_TRUE(t.waitForCursorColumn(2)) << dump(t.screen());
  ASSERT_NO_FATAL_FAILURE(
      qbtest::typeBet(t, {"A", "U", "R", "Enter", "4", "5", "6", "Enter", "1", "Enter"}, "AUR 456   1.00"));
}

// AUR 123 has its own limit of 10.00, met only at F2: 45.00 taken at entry is cut by F2, which
// stores nothing, and the bet's cell shows 10.00; the next F2 stores and prints 10.00.
TEST(EndToEndScreenExits, ABetCutByF2ShowsTheAmountLeft) {
  QB_END_TO_END(run, .sells = true);
  Tmux t = run.server("cut");
  const ProcessResult started = run.startWithPrinter(t);
  ASSERT_EQ(started.exitCode, 0) << started.err;
  ASSERT_NO_FATAL_FAILURE(qbtest::openSales(t, false));
  ASSERT_NO_FATAL_FAILURE(qbtest::typeBet(t, {"1", "2", "3", "Enter", "4", "5", "Enter"}, "AUR 123  45.00"));
  ASSERT_TRUE(t.waitForCursorColumn(6)) << dump(t.screen());
  t.keys({"F2"});
  ASSERT_TRUE(t.waitFor("Solo lo puedes vender por Bs. 10.00")) << dump(t.screen());
  t.keys({"Enter"});  // the window stays until a key
  ASSERT_TRUE(t.waitGone("Solo lo puedes vender")) << dump(t.screen());
  ASSERT_TRUE(t.waitFor("AUR 123  10.00")) << dump(t.screen());
  EXPECT_FALSE(t.showing("45.00")) << dump(t.screen());
  EXPECT_TRUE(t.showing("Serial : 00000001")) << dump(t.screen());
  ASSERT_NO_FATAL_FAILURE(qbtest::storeWithF2(t, "00000002"));
  const std::string printed = install::testsupport::slurp(run.printerFile());
  EXPECT_NE(printed.find("10.00"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("45.00"), std::string::npos) << printed;
}

// OCA 000 has its own limit 0.00, met only at F2: 1.00 is taken at entry; F2 pressed in the
// amount field joins the bet and then says why the ticket is not stored: the bet leaves it.
TEST(EndToEndScreenExits, F2InTheAmountFieldSaysWhyTheTicketIsNotStored) {
  QB_END_TO_END(run, .sells = true);
  Tmux t = run.server("zero");
  const ProcessResult started = run.startWithPrinter(t);
  ASSERT_EQ(started.exitCode, 0) << started.err;
  ASSERT_NO_FATAL_FAILURE(qbtest::openSales(t, false));
  ASSERT_TRUE(t.waitForCursorColumn(6)) << dump(t.screen());
  t.keys({"Escape"});
  ASSERT_TRUE(t.waitForCursorColumn(2)) << dump(t.screen());
  t.keys({"O", "C", "A", "Enter", "0", "0", "0", "Enter"});
  ASSERT_TRUE(t.waitForCursorColumn(10)) << dump(t.screen());  // the amount field
  t.keys({"1", "F2"});
  ASSERT_TRUE(t.waitFor("Monto m\u00e1ximo vendido")) << dump(t.screen());
  EXPECT_TRUE(t.showing("N\u00famero :000")) << dump(t.screen());
  EXPECT_TRUE(t.showing("Se quit\u00f3 del ticket")) << dump(t.screen());
  t.keys({"Enter"});  // the window stays until a key
  ASSERT_TRUE(t.waitGone("Monto m\u00e1ximo vendido")) << dump(t.screen());
  EXPECT_FALSE(t.showing("OCA 000")) << dump(t.screen());
  EXPECT_TRUE(t.showing("Serial : 00000001")) << dump(t.screen());
  EXPECT_TRUE(install::testsupport::slurp(run.printerFile()).empty());
}

}  // namespace
