// The real program under tmux on the demo agency: a payment killed while its receipt waits for the
// printer (the prize already marked paid); the restart tells the interrupted payment, offers
// "Reimprimir recibo" and prints the receipt once accepted.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "runtime/value/text.h"
#include "runtime/workarea/workarea.h"
#include "shell/numbertexts.h"
#include "tests/install/process.h"
#include "tests/support/demoprize.h"
#include "tests/support/tempdir.h"
#include "tests/support/tmux.h"
#include "tests/support/tmuxsales.h"
#include "tests/support/journalfile.h"

namespace {

using qbtest::dump;
using qbtest::Tmux;

// The program's process in the session: the pane's own, or its child when a shell runs it.
pid_t programPid(const Tmux& t, const std::string& program) {
  const pid_t pane = std::atoi(t.command({"display-message", "-p", "-t", "qb", "#{pane_pid}"}).out.c_str());
  const std::string exe = std::filesystem::canonical(program).string();
  auto isProgram = [&](pid_t p) {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/" + std::to_string(p) + "/exe", ec).string() == exe;
  };
  if (pane > 0 && isProgram(pane)) return pane;
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    const pid_t p = std::atoi(e.path().filename().c_str());
    if (p <= 0) continue;
    std::ifstream stat(e.path() / "stat");
    std::string pidText, comm, state;
    pid_t parent = 0;
    stat >> pidText >> comm >> state >> parent;
    if (parent == pane && isProgram(p)) return p;
  }
  return 0;
}

TEST(EndToEndPrizes, APaymentKilledBeforeItsReceiptOffersTheReceiptAtTheRestart) {
  QB_END_TO_END(run, .sells = true);
  const std::string& data = run.data;
  const std::string printerFile = run.printerFile();
  rt::fs::Names names(data);

  rt::Date day;
  {
    Tmux t = run.server("paykill");
    ASSERT_EQ(run.startWithPrinter(t).exitCode, 0);
    ASSERT_NO_FATAL_FAILURE(qbtest::openSales(t, false));
    ASSERT_NO_FATAL_FAILURE(qbtest::typeBet(t, {"1", "2", "3", "Enter", "2", "Enter"}, "Total =    2.00"));
    ASSERT_NO_FATAL_FAILURE(qbtest::storeWithF2(t, "00000002"));
    ASSERT_NO_FATAL_FAILURE(qbtest::leaveSales(t, "Pagar al ganador"));
    rt::WorkArea serials(names);
    ASSERT_TRUE(serials.open("SERIALES", rt::OpenMode::Shared));
    day = serials.field("FECHA").asDate();
    serials.close();
    qbtest::writeDemoPrize(names, day, 1, 1200);

    // The printer goes away: the receipt waits for it once the prize is marked paid.
    std::filesystem::remove(printerFile);
    std::filesystem::create_directory(printerFile);
    t.keys({"Down", "Down", "Enter"});
    ASSERT_TRUE(t.waitFor("Pagar al Ganador")) << dump(t.screen());
    t.keys({"1", "Enter"});
    ASSERT_TRUE(t.waitFor("Es correcto ?")) << dump(t.screen());
    t.keys({"Enter"});
    ASSERT_TRUE(t.waitFor("La Impresora esta desactivada")) << dump(t.screen());
    const pid_t pid = programPid(t, run.program);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    ASSERT_TRUE(t.waitForEnd()) << dump(t.screen());
  }
  {
    rt::WorkArea prizes(names);
    ASSERT_TRUE(prizes.open("GANADORE", rt::OpenMode::Shared));
    EXPECT_TRUE(prizes.field("PAGADO").asLogical());
  }
  ASSERT_TRUE(qbtest::anyJournalHeld(names, "*.PAG"));  // the payment journal, kept for the receipt

  // The restart, the printer back.
  std::filesystem::remove(printerFile);
  Tmux t = run.server("paykill2");
  ASSERT_EQ(run.startWithPrinter(t).exitCode, 0);
  ASSERT_TRUE(t.waitFor("Reimprimir recibo")) << dump(t.screen());
  EXPECT_TRUE(t.showing("el pago del ticket N")) << dump(t.screen());
  EXPECT_TRUE(t.showing(shell::groupedAmount(rt::Money::ofCents(120000)))) << dump(t.screen());
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitGone("Reimprimir recibo")) << dump(t.screen());
  ASSERT_TRUE(t.waitFor("Vender Loter")) << dump(t.screen());
  const std::string printed = install::testsupport::slurp(printerFile);
  EXPECT_NE(printed.find("N\xa7 Ticket cancelado\r\n   \x0e" "00000001"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Monto cancelado : \r\n   \x0e" + shell::groupedAmount(rt::Money::ofCents(120000))), std::string::npos)
      << printed;
  EXPECT_FALSE(qbtest::anyJournalHeld(names, "*.PAG"));
}

}  // namespace
