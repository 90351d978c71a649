// The sales monitor: the blocks per terminal and the grand total, and a sale made at another
// terminal appearing on the pass after the 60-second wait of the virtual clock.
#include "reports/monitor.h"

#include "shell/bigdigits.h"
#include "store/receivedtickets.h"
#include "tests/reports/reportsfixture.h"

namespace {

using namespace reportstest;

// Returns line number row of a snapshot, counting from 0, by skipping row newlines. The last line
// needs no trailing newline, because substr clamps the npos-based length.
std::string shotRow(const std::string& shot, size_t row) {
  size_t start = 0;
  for (size_t i = 0; i < row; ++i) start = shot.find('\n', start) + 1;
  return shot.substr(start, shot.find('\n', start) - start);
}

// The grand total's big digits as drawBigNumber draws them on an empty screen.
std::string bigDigits(double total, int row) {
  // A fresh fixture whose screen is cleared, so the 48 columns read back hold only the digits
  // drawn at row 22, column 17.
  Fixture other;
  other.s.t.screen().clearAll();
  shell::drawBigNumber(other.s, 22, 17, total, 8);
  // The big digits span more than one row, so a row other than 22 reads a lower line of the same
  // drawing, as the 137.5 check below does with row 23.
  return other.h.text(row, 17, 48);
}

TEST(SalesMonitor, ASaleAtAnotherTerminalShowsOnThePassAfterTheWait) {
  Fixture f;
  const rt::Date today = f.s.t.clock().today();
  f.ticket(1, today, "09:00:00AM");
  f.ticket(2, today, "09:10:00AM");
  f.ticket(3, today, "09:20:00AM");
  // Terminal 1 holds 5 + 1×10 + 2.5 = 17.50 over tickets 1 and 2. Terminal 2 holds 20.00 on ticket
  // 3, so the grand total is 37.5.
  f.line(today, 1, "1", "TRI", "123", 5);
  f.line(today, 1, "1", "TRI", "12*", 1);  // a run counts ten times
  f.line(today, 2, "1", "ABC", "045", 2.5);
  f.line(today, 3, "2", "TRI", "777", 20);
  f.line(today.plusDays(-1), 4, "0", "TRI", "001", 99);  // yesterday's line is not counted

  // The second terminal sells while the first pass is on the screen.
  auto second = rt::testing::Harness::sharing(f.h);
  shell::Session other{second->terminal(), {}};
  // Runs at each snapshot, but acts only after the first. It stores ticket 5 of terminal 3 through
  // a second terminal sharing the same files, so only the second pass can show it.
  f.onSnap = [&] {
    if (f.snaps.size() != 1) return;
    other.t.areas().select(1);
    ASSERT_TRUE(shell::useIndexed(other, "DETASERI", {"DETAVEND"}));
    rt::WorkArea& lines = other.t.areas().current();
    ASSERT_TRUE(lines.append());
    lines.setField("FECHA", D(today));
    lines.setField("SERIAL", N(5, 0));
    lines.setField("NUMERO", T("500"));
    lines.setField("LOTERIA", T("TRI"));
    lines.setField("BOLIVARES", N(100));
    lines.setField("VENDEDOR", T("3"));
    lines.commit();
    other.t.areas().select(2);
    ASSERT_TRUE(shell::useIndexed(other, "SERIALES", {"SERIALES"}));
    rt::WorkArea& serials = other.t.areas().current();
    ASSERT_TRUE(serials.append());
    serials.setField("SERIAL", N(5, 0));
    serials.setField("FECHA", D(today));
    serials.setField("HORA", T("09:30:00AM"));
    serials.commit();
    other.t.areas().closeAll();
  };
  f.snap();
  // The input is queued before the run: a snapshot, a 60-second pause of the virtual clock, a
  // second snapshot, then Esc to leave.
  f.h.keys().pushPause(60);
  f.snap();
  f.h.press(rt::key::Esc);
  const double before = f.h.clock().monotonic();
  EXPECT_FALSE(f.runUntilWait([&] { reports::showSalesMonitor(f.s); })) << f.h.dump();
  EXPECT_GE(f.h.clock().monotonic() - before, 60);
  ASSERT_EQ(f.snaps.size(), 2u);
  const std::string& first = f.snaps[0];
  const std::string& second_ = f.snaps[1];

  // Each terminal takes a three-row block from row 2: a header with the time of its last ticket,
  // then its amount, last serial and ticket count.
  EXPECT_EQ(shotRow(first, 2).substr(3, 22), "** 1   **   09:10:00AM");
  EXPECT_EQ(shotRow(first, 3).substr(3, 33), "    17.50   00000002    NT =    2");
  EXPECT_EQ(shotRow(first, 5).substr(3, 22), "** 2   **   09:20:00AM");
  EXPECT_EQ(shotRow(first, 6).substr(3, 33), "    20.00   00000003    NT =    1");
  // Terminal 3's rows are still blank on the first pass.
  EXPECT_EQ(shotRow(first, 8).substr(3, 7), "       ");
  EXPECT_EQ(shotRow(first, 23).substr(1, 16), "TOTAL GENERAL-->");
  EXPECT_EQ(shotRow(first, 22).substr(17, 48), bigDigits(37.5, 22));

  EXPECT_EQ(shotRow(second_, 8).substr(3, 22), "** 3   **   09:30:00AM");
  EXPECT_EQ(shotRow(second_, 9).substr(3, 33), "   100.00   00000005    NT =    1");
  // 37.5 + 100 from terminal 3 = 137.5.
  EXPECT_EQ(shotRow(second_, 23).substr(17, 48), bigDigits(137.5, 23));
}

// A ticket received from agency 001 carries "001" in its lines as terminal 001's own do: it has a
// block of its own, marked as the agency's.
TEST(SalesMonitor, AReceivedTicketIsTheAgencysNotTheTerminalsOfItsNumber) {
  Fixture f;
  const rt::Date today = f.s.t.clock().today();
  f.ticket(1, today, "09:00:00AM");
  f.ticket(2, today, "09:10:00AM");
  f.line(today, 1, "001", "TRI", "123", 5);
  f.line(today, 2, "001", "TRI", "456", 10);
  // Ticket 2 is registered as received for today's TRI of agency 001. Its 10.00 therefore moves to
  // the "Ag.001" block, while ticket 1 stays with terminal 001. Both still add up to 15.
  store::registerReceived(f.s.t.names(), store::receivedKey(today, "001", "TRI"), 2);
  f.snap();
  f.h.press(rt::key::Esc);
  EXPECT_FALSE(f.runUntilWait([&] { reports::showSalesMonitor(f.s); })) << f.h.dump();
  ASSERT_EQ(f.snaps.size(), 1u);
  const std::string& shot = f.snaps[0];
  EXPECT_EQ(shotRow(shot, 2).substr(3, 22), "** 001 **   09:00:00AM");
  EXPECT_EQ(shotRow(shot, 3).substr(3, 33), "     5.00   00000001    NT =    1");
  EXPECT_EQ(shotRow(shot, 5).substr(3, 22), "**Ag.001**  09:10:00AM");
  EXPECT_EQ(shotRow(shot, 6).substr(3, 33), "    10.00   00000002    NT =    1");
  EXPECT_EQ(shotRow(shot, 22).substr(17, 48), bigDigits(15, 22));
}

TEST(SalesMonitor, WithoutAnyTicketItLeavesAtOnce) {
  Fixture f;
  // The text written before the call is still there when it returns with no ticket at all.
  f.s.t.screen().write(5, 5, "MENU");
  EXPECT_FALSE(f.runUntilWait([&] { reports::showSalesMonitor(f.s); }));
  EXPECT_EQ(f.at(5, 5, 4), "MENU");
}

TEST(SalesMonitor, NoLinesTodayDrawsOnlyTheTotalAndEightTerminalsFillTheSecondColumn) {
  Fixture f;
  const rt::Date today = f.s.t.clock().today();
  f.ticket(1, today.plusDays(-1), "09:00:00AM");
  f.line(today.plusDays(-1), 1, "1", "TRI", "100", 5);
  f.snap();
  f.h.press(rt::key::Esc);
  ASSERT_FALSE(f.runUntilWait([&] { reports::showSalesMonitor(f.s); }));
  ASSERT_EQ(f.snaps.size(), 1u);
  // Yesterday's ticket alone leaves the block rows empty and the total at zero.
  EXPECT_EQ(shotRow(f.snaps[0], 2), std::string(80, ' '));
  EXPECT_EQ(shotRow(f.snaps[0], 22).substr(17, 48), bigDigits(0, 22));
  Fixture g;
  // Terminals 1 to 7 fill the first column at rows 2, 5, …, 20. The eighth starts the second
  // column at column 39, row 2.
  for (int t = 1; t <= 8; ++t) {
    g.ticket(t, today, "10:00:00AM");
    g.line(today, t, std::to_string(t), "TRI", "100", t);
  }
  g.snap();
  g.h.press(rt::key::Esc);
  ASSERT_FALSE(g.runUntilWait([&] { reports::showSalesMonitor(g.s); }));
  ASSERT_EQ(g.snaps.size(), 1u);
  EXPECT_EQ(shotRow(g.snaps[0], 2).substr(39, 9), "** 8   **");
  EXPECT_EQ(shotRow(g.snaps[0], 20).substr(3, 9), "** 7   **");
}

}  // namespace
