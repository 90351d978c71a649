// A ticket stored but not printed: the printer passes its ready test, then every write fails (the
// printer file is a device that is always full) and the seller ignores the error boxes. The ticket
// is stored once, the screen starts a new ticket, and a second F2 stores nothing again.
#include <unistd.h>

#include <gtest/gtest.h>

#include "runtime/keys/keys.h"
#include "runtime/value/number.h"
#include "sales/functionkeys.h"
#include "sales/ticketsave.h"
#include "screenfixture.h"

namespace salestest {
namespace {

void bet(sales::SalesState& st, const std::string& lot, const std::string& num, double amount) {
  st.ticket.push_back({lot, "3", num, rt::Money::nearest(amount), " "});
}

size_t records(shell::Session& s, const std::string& table) {
  rt::WorkArea a(s.t.names());
  EXPECT_TRUE(a.open(table, rt::OpenMode::Shared));
  size_t n = 0;
  for (a.goTop(); !a.eof(); a.skip()) ++n;
  return n;
}

// Parameter: the 40-column layout (true) or the 20-column one.
class Unprinted : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    w.lottery("AAA");
    w.mode("AAA", "3");
    w.limits("AAA", "3", 100);
    const std::string path = w.harness().dataDir() + "/LLENO.PRN";
    ASSERT_EQ(symlink("/dev/full", path.c_str()), 0);
    w.s.g.init_pto = "LLENO.PRN";
    w.s.g.init_tic = GetParam();
    ASSERT_TRUE(sales::openSalesTables(w.s, w.st));
    sales::drawSalesFrame(w.s, w.st, false);
    sales::startTicket(w.st);
    bet(w.st, "AAA", "555", 1.00);
    bet(w.st, "AAA", "123", 2.00);
    w.st.position = sales::pageToFreePosition(w.st);
    for (int k = 0; k < 400; ++k) w.harness().press('I');  // "Ignorar" in every error box
  }
  SalesScreen w;
};

TEST_P(Unprinted, TicketReportsStoredButNotPrinted) {
  EXPECT_EQ(sales::storeAndPrintTicket(w.s, w.st), sales::TicketOutcome::Unprinted);
  EXPECT_EQ(w.st.serial, 1);
  w.s.t.areas().closeAll();
  EXPECT_EQ(records(w.s, "SERIALES"), 1u);
  EXPECT_EQ(records(w.s, "DETASERI"), 2u);  // the lines are stored all the same
}

TEST_P(Unprinted, TheScreenStartsANewTicketAndASecondF2StoresNothing) {
  using sales::FieldEnded;
  using sales::KeyAction;
  EXPECT_EQ(sales::dispatchKey(w.s, w.st, rt::key::F2, FieldEnded::Lottery), KeyAction::Restart);
  EXPECT_EQ(w.st.bets(), 0);
  EXPECT_EQ(w.st.position, 1);
  EXPECT_EQ(w.st.serial, 2);  // the next ticket's serial in the frame
  EXPECT_NE(w.row(2).find("Serial : 00000002"), std::string::npos) << w.row(2);

  EXPECT_EQ(sales::dispatchKey(w.s, w.st, rt::key::F2, FieldEnded::Lottery), KeyAction::Restart);
  EXPECT_EQ(w.st.serial, 2);
  w.s.t.areas().closeAll();
  EXPECT_EQ(records(w.s, "SERIALES"), 1u);
  EXPECT_EQ(records(w.s, "DETASERI"), 2u);
  rt::WorkArea sold(w.s.t.names());
  ASSERT_TRUE(sold.open("NUM_JUGA", rt::OpenMode::Shared));
  int64_t total = 0;
  for (sold.goTop(); !sold.eof(); sold.skip()) total += rt::toCents(sold.field("BOLIVARES").asNumber());
  EXPECT_EQ(total, 300);  // sold once
}

INSTANTIATE_TEST_SUITE_P(Layouts, Unprinted, ::testing::Values(true, false));

}  // namespace
}  // namespace salestest
