// The results screen's message that a draw was processed already, shown while a payment at another
// terminal, in a process of its own, decides on the same draw: the message is no decision and holds
// no lock, so the payment is done at once, and the re-run computed after it keeps the paid prize.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "runtime/fs/filelock.h"
#include "stoppedday.h"
#include "tests/support/child.h"
#include "tests/support/tempdir.h"

namespace stoppedtest {
namespace {

TEST(RerunMessage, HoldsNoDrawWhileItIsShown) {
  qbtest::TempDir scratch;
  const Dirs d = copyOfDay(scratch.path());
  // The manager at terminal 1 runs AUR again with 456; held while the message is shown.
  qbtest::Child rerun([&](const qbtest::Child::Link& line) {
    rt::testing::HarnessOptions o;
    o.dataDir = d.data;
    prizetest::Day m(o);
    m.s.g.arch_tem = "CAJA_1";
    m.snapOnAltC();
    m.onSnap = [&] {
      line.tell(m.snapped("Este proceso se hiso con esta fecha") ? 'm' : 'x');
      line.heard();  // until the test lets it go
    };
    m.enter("AUR", "456", "300", "047");
    // Alt-C snaps the message; Enter passes it; Enter after the computation; Esc leaves.
    m.harness().press({rt::key::AltC, rt::key::Enter, rt::key::Enter, rt::key::Esc});
    m.run();
    line.tell('d');
    return 0;
  });
  ASSERT_EQ(rerun.heard(), 'm') << "the message was not shown";
  // Terminal 2 pays ticket 4 (AUR 123 0.50: 250.00) meanwhile.
  qbtest::Child payment([&](const qbtest::Child::Link& line) {
    rt::fs::setLockWaitNotice([&](bool waiting) {
      if (waiting) line.tell('w');
    });
    line.tell(pay(d, 2, kUnpaid) ? 'p' : 'n');
    return 0;
  });
  const char first = payment.heard();
  EXPECT_EQ(first, 'p') << "the payment waited for the message";
  rerun.tell('g');
  EXPECT_EQ(rerun.heard(), 'd');
  if (first == 'w') payment.heard();
  EXPECT_TRUE(rerun.wait().exitedWith(0));
  EXPECT_TRUE(payment.wait().exitedWith(0));
  EXPECT_EQ(numbersOf(d.data, "AUR"), "456 300 47 ");
  EXPECT_EQ(prizesOf(d.data, kUnpaid), std::multiset<std::string>{"paid by 2"}) << "ticket 4's paid prize kept";
  EXPECT_EQ(prizesOf(d.data, kUncancelled), std::multiset<std::string>{"unpaid"}) << "ticket 3 wins with 456";
  EXPECT_EQ(invariants(d.data), "");
}

}  // namespace
}  // namespace stoppedtest
