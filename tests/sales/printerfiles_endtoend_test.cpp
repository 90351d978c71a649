// Two real terminals under tmux on one demo directory, neither given a printer: each prints its
// ticket into a file of its own (LPT1_1.PRN, LPT1_2.PRN), never into one shared stream.
#include <gtest/gtest.h>

#include "tests/install/process.h"
#include "tests/support/tmux.h"
#include "tests/support/tmuxsales.h"

namespace {

using qbtest::dump;
using qbtest::Tmux;

// Terminal `caja` sells one bet and stores it, the next ticket showing `nextSerial`, and ends.
void sellOneTicket(const qbtest::EndToEnd& run, const std::string& caja, const std::string& nextSerial) {
  Tmux t = run.server("prn" + caja);
  ASSERT_EQ(t.start(run.data, run.program, {"CAJA=" + caja, "QUIMBARA_LPT1="}).exitCode, 0);
  ASSERT_NO_FATAL_FAILURE(qbtest::openSales(t, false));
  ASSERT_NO_FATAL_FAILURE(qbtest::typeBet(t, {"1", "2", "3", "Enter", "2", "Enter"}, "AUR 123   2.00"));
  ASSERT_NO_FATAL_FAILURE(qbtest::storeWithF2(t, nextSerial));
  ASSERT_NO_FATAL_FAILURE(qbtest::leaveSales(t, "Re-imprimir ticket"));
  ASSERT_NO_FATAL_FAILURE(qbtest::leaveProgram(t));
}

TEST(EndToEndPrinterFiles, EachTerminalPrintsIntoAFileOfItsOwn) {
  QB_END_TO_END(run, .sells = true);
  ASSERT_NO_FATAL_FAILURE(sellOneTicket(run, "1", "00000002"));
  ASSERT_NO_FATAL_FAILURE(sellOneTicket(run, "2", "00000003"));
  const std::string one = install::testsupport::slurp(run.data + "/LPT1_1.PRN");
  const std::string two = install::testsupport::slurp(run.data + "/LPT1_2.PRN");
  EXPECT_NE(one.find("Serial : 000001"), std::string::npos) << one;
  EXPECT_EQ(one.find("Serial : 000002"), std::string::npos) << one;
  EXPECT_NE(two.find("Serial : 000002"), std::string::npos) << two;
  EXPECT_EQ(two.find("Serial : 000001"), std::string::npos) << two;
  EXPECT_EQ(install::testsupport::slurp(run.data + "/LPT1.PRN"), "");
}

}  // namespace
