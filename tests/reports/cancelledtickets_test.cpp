// The cancelled tickets report: the boxes of TICKELIM.TXT (lotteries on new rows, odd rows closed,
// runs at their own amount, every amount with its cents), the viewer over the file, the F2 summary on
// the printer, and the date asked again when nothing was cancelled.
#include "reports/cancelledtickets.h"

#include <sstream>

#include "runtime/fs/fs.h"
#include "tests/reports/terminalreportsfixture.h"

namespace {

using namespace reportstest;

const rt::Date kDay = ymd(2026, 1, 2);
const std::string B = "\xdb";

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find("\r\n", start);
    out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return out;
    start = end + 2;
  }
}

std::string feed(int rows) {
  std::string s;
  for (int i = 0; i < rows; ++i) s += "\r\n";
  return s;
}

class CancelledTickets : public ::testing::Test {
 protected:
  void SetUp() override {
    f.s.g.taquilla = "TAQUILLA 1";
    f.lottery("TRI", "TRIPLE ZULIA");
    f.lottery("NAC", "NACIONAL");
    // Ticket 7: three TRI lines (one a run of 1.00, counting 10 in the total) and one NAC line.
    f.cancelled(7, kDay, "10:15:00AM", 23, "1");
    f.cancelledLine(7, kDay, "TRI", "123", 5);
    f.cancelledLine(7, kDay, "TRI", "45*", 1);
    f.cancelledLine(7, kDay, "TRI", "777", 3);
    f.cancelledLine(7, kDay, "NAC", "555", 5);
    // Ticket 12, sold at terminal 2 and cancelled here by the manager.
    f.cancelled(12, kDay, "11:00:00AM", 4.4, "1");
    f.cancelledLine(12, kDay, "NAC", "001", 2.2);
    f.cancelledLine(12, kDay, "NAC", "002", 2.2);
    // Not this report's: cancelled at terminal 2, or on another day.
    f.cancelled(9, kDay, "10:30:00AM", 50, "2");
    f.cancelledLine(9, kDay, "TRI", "900", 50);
    f.cancelled(8, ymd(2026, 1, 1), "09:30:00AM", 60, "1");
  }
  void run() { EXPECT_FALSE(f.runUntilWait([&] { reports::reportCancelledTickets(f.s); })) << f.h.dump(); }
  DayReports f;
};

// One line of a box: the blocks 26 apart, the text between them padded with blanks.
std::string box(const std::string& text) { return B + rt::padRight(text, 24) + B; }

const std::vector<std::string> kFile = {
    "",
    B + std::string(24, '\xdf') + B,
    box(" N\xa7 :00000007"),
    box(" Elim.el: 02/01/2026"),
    box(" Hora  : 10:15:00AM"),
    B + std::string(24, '\xc4') + B,
    box(" NACIONAL      \xb3SORTEO"),
    box(" 555x   5.00"),
    box(" TRIPLE ZULIA  \xb3SORTEO"),
    box(" 123x   5.00 45*x   1.00"),
    box(" 777x   3.00"),
    B + std::string(24, '\xc4') + B,
    box("   Total :        23.00"),
    B + std::string(24, '\xdc') + B,
    "",
    B + std::string(24, '\xdf') + B,
    box(" N\xa7 :00000012"),
    box(" Elim.el: 02/01/2026"),
    box(" Hora  : 11:00:00AM"),
    B + std::string(24, '\xc4') + B,
    box(" NACIONAL      \xb3SORTEO"),
    box(" 001x   2.20 002x   2.20"),
    B + std::string(24, '\xc4') + B,
    box("   Total :         4.40"),
    B + std::string(24, '\xdc') + B,
    "",
    " ",
};

TEST_F(CancelledTickets, TheFileHoldsOneBoxPerTicketCancelledHere) {
  f.h.press(rt::key::Enter);  // today's date
  f.snap();
  f.h.press(rt::key::Esc);
  run();
  const auto text = rt::fs::readAll(f.s.t.names(), "TICKELIM.TXT");
  ASSERT_TRUE(text);
  const std::vector<std::string> got = lines(*text);
  ASSERT_EQ(got.size(), kFile.size()) << *text;
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], kFile[i]) << "line " << i;
  for (const std::string& l : kFile) EXPECT_TRUE(l.size() == 26 || l.size() <= 1) << l;
  EXPECT_TRUE(f.h.printed().empty());
  // The viewer shows the file's first twelve lines in its box.
  ASSERT_EQ(f.snaps.size(), 1u);
  std::istringstream shot(f.snaps[0]);
  std::vector<std::string> rows;
  for (std::string r; std::getline(shot, r);) rows.push_back(r);
  ASSERT_GT(rows.size(), 21u);
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(rows[static_cast<size_t>(9 + i)].substr(27, 27), rt::padRight(kFile[static_cast<size_t>(i)], 27))
        << "screen row " << 9 + i;
}

TEST_F(CancelledTickets, F2PrintsTheSummaryEveryTimeItIsPressed) {
  f.h.press(rt::key::Enter);
  f.h.press(rt::key::F2);
  f.h.press(rt::key::F2);
  f.h.press(rt::key::Esc);
  run();
  const std::string& bytes = f.h.printed();
  const std::string first =
      " TAQUILLA 1\r\n  \x0e" "Caja N\xa7 1\r\n  ====================\r\n  N\xa7 TICKET : 00000007\r  "
      "            00000007\r\n  ELIM. EL : 02/01/2026\r\n      HORA : 10:15:00AM\r\n  MONTO Bs.:     23.00"
      "\r\n  ====================\r\n  N\xa7 TICKET : 00000012\r              00000012\r\n  ELIM. EL : 02/01/2026"
      "\r\n      HORA : 11:00:00AM\r\n  MONTO Bs.:      4.40\r\n\r\n  ====================\r\n  No.    2 = Bs."
      "     27.40" + feed(11) + "   \r  \x1b@";
  ASSERT_EQ(bytes.substr(0, first.size()), first) << bytes;
  // The first begins where the file's output left the head (its last line, one column in); the
  // second on the row where the first ended.
  EXPECT_EQ(bytes.substr(first.size()), "\r " + first);
}

TEST_F(CancelledTickets, ADateWithoutCancellationsIsAskedAgain) {
  f.h.type("03012026");
  f.snap();
  f.h.press(rt::key::Esc);
  run();
  ASSERT_EQ(f.snaps.size(), 1u);
  EXPECT_NE(f.snaps[0].find("No hay tickets"), std::string::npos);
  EXPECT_EQ(f.at(10, 32, 14), "No hay tickets");
  EXPECT_EQ(f.at(11, 32, 14), "eliminados ...");
  EXPECT_EQ(rt::trimRight(f.at(24, 0, 80)), " Fecha de las eliminaciones  [Enter] Las muestra  [Esc] Sale");
  EXPECT_FALSE(rt::fs::exists(f.s.t.names(), "TICKELIM.TXT"));
}

TEST_F(CancelledTickets, AnotherTerminalListsOnlyWhatWasCancelledThere) {
  f.s.g.nven = "2";
  f.h.press(rt::key::Enter);
  f.h.press(rt::key::F2);
  f.h.press(rt::key::Esc);
  run();
  const auto text = rt::fs::readAll(f.s.t.names(), "TICKELIM.TXT");
  ASSERT_TRUE(text);
  EXPECT_NE(text->find(" N\xa7 :00000009"), std::string::npos);
  EXPECT_EQ(text->find("00000007"), std::string::npos);
  EXPECT_NE(f.h.printed().find("No.    1 = Bs.     50.00"), std::string::npos) << f.h.printed();
}

TEST_F(CancelledTickets, OpensSharedWhateverTheDefaultModeBesideACancellingTerminal) {
  rt::WorkArea cancelling(f.s.t.names());
  ASSERT_TRUE(cancelling.open("TICKELIM", rt::OpenMode::Shared));
  rt::WorkArea ticketLines(f.s.t.names());
  ASSERT_TRUE(ticketLines.open("NUM_ELIM", rt::OpenMode::Shared));
  f.s.t.areas().setDefaultMode(rt::OpenMode::Exclusive);
  f.h.press(rt::key::Enter);
  f.h.press(rt::key::Esc);
  run();
  const auto text = rt::fs::readAll(f.s.t.names(), "TICKELIM.TXT");
  ASSERT_TRUE(text);
  EXPECT_EQ(lines(*text).size(), kFile.size());
}

TEST(CancelledTicketsPrinter, F2WithThePrinterOffPrintsNothingAndTheViewerGoesOn) {
  rt::testing::HarnessOptions o;
  o.printerReady = false;
  DayReports f(o);
  f.cancelled(7, kDay, "10:15:00AM", 23, "1");
  f.h.press(rt::key::Enter);
  f.h.press(rt::key::F2);
  f.h.press(rt::key::Esc);  // the printer error box
  f.h.press(rt::key::Esc);  // the viewer
  EXPECT_FALSE(f.runUntilWait([&] { reports::reportCancelledTickets(f.s); })) << f.h.dump();
  EXPECT_TRUE(f.h.printed().empty());
}

}  // namespace
