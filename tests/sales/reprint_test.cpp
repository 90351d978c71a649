// A ticket F2 stored and did not print, whatever the write its terminal was killed at: from the
// ticket's journal to its clearing after the print, each write in turn, another terminal selling
// between the kill and the restart. The restart either finds the ticket printed whole (nothing
// offered), or finds it stored and offers "Reimprimir ticket", which prints it; a ticket not stored
// is neither printed nor offered.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "sales/ticketreprint.h"
#include "sales/ticketsave.h"
#include "storecheck.h"
#include "tests/support/filetext.h"
#include "tests/support/journalfile.h"
#include "tests/support/killedchild.h"
#include "tests/support/tempdir.h"

namespace salestest {
namespace {

namespace fs = std::filesystem;

// Where terminal `id` prints its tickets.
std::string printerFile(int id) { return "TICKET_" + std::to_string(id) + ".PRN"; }

using qbtest::fileText;

// F2 at terminal `id` on `dir` with one bet; its serial, 0 when not stored.
double sellAndPrint(const std::string& dir, int id, const std::string& number) {
  auto t = terminalOn(dir, id);
  if (!t) return 0;
  t->s.g.init_pto = printerFile(id);
  bet(t->st, "AAA", "3", number, 1.00);
  const sales::TicketOutcome o = sales::storeAndPrintTicket(t->s, t->st);
  t->s.t.areas().closeAll();
  return o == sales::TicketOutcome::Stored ? t->st.serial : 0;
}

// Terminal 1's start-up on `dir`, answering Sí when a reprint is offered; whether one was.
bool restartOffered(const std::string& dir) {
  rt::testing::HarnessOptions o;
  o.dataDir = dir;
  SalesScreen again(o);
  again.s.g.arch_tem = "CAJA_1";
  again.s.g.nven = "1";
  again.s.g.init_pto = printerFile(1);
  again.harness().press(rt::key::Enter);  // " Sí " to the reprint, when offered
  sales::recoverTicketAtStartup(again.s);
  EXPECT_FALSE(qbtest::journalHeld(dir + "/CAJA_1.JRN"));
  return again.harness().keys().scriptLeft() == 0;
}

TEST(Reprint, AKillAtAnyWriteOfF2LeavesTheTicketPrintedOrOfferedAgain) {
  SalesScreen made;
  const std::string madeDir = sellingDirectory(made);
  // The ticket as printed when nothing stops it.
  std::string whole;
  {
    qbtest::TempDir ref;
    fs::copy(madeDir, ref.path() + "/data", fs::copy_options::recursive);
    ASSERT_EQ(sellAndPrint(ref.path() + "/data", 1, "123"), 1);
    whole = fileText(ref.path() + "/data/" + printerFile(1));
    ASSERT_FALSE(whole.empty());
  }
  int n = 1;
  int offered = 0, printedWhole = 0;
  for (bool killed = true; killed; ++n) {
    ASSERT_LT(n, 100) << "F2 never ended";
    SCOPED_TRACE(n);
    qbtest::TempDir round;
    const std::string dir = round.path() + "/data";
    fs::copy(madeDir, dir, fs::copy_options::recursive);
    const int code = qbtest::exitOfChild([&] {
      qbtest::killAtStepWrite(n, ".JRN");
      const double ser = sellAndPrint(dir, 1, "123");
      qbtest::stopKilling();
      return ser == 1 ? 0 : 3;
    });
    ASSERT_TRUE(code == 0 || code == qbtest::kKilledExit) << code;
    killed = code == qbtest::kKilledExit;
    // Terminal 2 sells meanwhile, in a process of its own.
    EXPECT_EQ(qbtest::exitOfChild([&] { return sellAndPrint(dir, 2, "777") > 0 ? 0 : 1; }), 0);
    const std::string printed = dir + "/" + printerFile(1);
    const std::string before = fileText(printed);
    const bool stored = readStored(rt::fs::Names(dir)).linesOf.count(1) > 0;
    const bool offer = restartOffered(dir);
    const std::string after = fileText(printed);
    if (!stored) {
      EXPECT_FALSE(offer) << "a ticket not stored was offered";
    } else if (offer) {
      ++offered;
      // From the terminal's line on: the agency's names above it are read from AGENCIA by the
      // reprint, as the sales screen reads them when it opens (which the F2 here did not).
      const std::string ticket = whole.substr(whole.find("CAJA"));
      EXPECT_TRUE(after.size() >= ticket.size() &&
                  after.compare(after.size() - ticket.size(), ticket.size(), ticket) == 0)
          << "the reprint is not the ticket:\n" << after << "\n--- printed whole:\n" << whole;
    } else {
      ++printedWhole;
      EXPECT_NE(before.find(whole), std::string::npos) << "stored, neither printed whole nor offered";
    }
  }
  EXPECT_GT(n, 4);
  EXPECT_GT(offered, 0);       // a kill at the print itself offers the reprint
  EXPECT_GT(printedWhole, 0);  // the step that ended printed it
}

}  // namespace
}  // namespace salestest
