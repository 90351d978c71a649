// The paid tickets report: one block per ticket paid on the date at any terminal (its prize rows
// summed), the count and sum struck twice, expired prizes closed unpaid left out, and the printer
// tested first.
#include "reports/paidtickets.h"

#include "tests/reports/terminalreportsfixture.h"

namespace {

using namespace reportstest;

// Payment date for most fixture prizes; block() hardcodes its text, 02/01/2026, as the payment
// date.
const rt::Date kDay = ymd(2026, 1, 2);

// Builds `rows` CR LF pairs; zero or a negative count gives an empty string.
std::string feed(int rows) {
  std::string s;
  for (int i = 0; i < rows; ++i) s += "\r\n";
  return s;
}

// Expected printed block for one ticket: each value comes once after its label, then again after a
// bare CR and blanks so it is struck over the same row; the serial follows an SO code.
std::string block(const std::string& serial, const std::string& issued, const std::string& time,
                  const std::string& amount) {
  return "\r\n  N\xa7 \x0e" + serial + "\r\n  Fecha pago :02/01/2026\r              02/01/2026\r\n  Fecha Emis.:" +
         issued + "\r              " + issued + "\r\n  Hora pago:" + time + "\r            " + time +
         "\r\n  Monto : " + amount + "\r          " + amount + "\r\n  --------------------";
}

class PaidTickets : public ::testing::Test {
 protected:
  // Of these seven prizes only serials 3 and 15 count for kDay: 20 falls a day earlier, 30 is
  // unpaid, and 40 and 41 are CADUCO.
  void SetUp() override {
    f.s.g.taquilla = "TAQUILLA 1";
    f.prize(15, ymd(2026, 1, 1), 500, kDay, "10:00:00AM");
    f.prize(15, ymd(2026, 1, 1), 250.5, kDay, "10:00:00AM", "NAC");
    f.prize(3, ymd(2025, 12, 31), 1200, kDay, "09:30:00AM", "TRI", "3");  // paid at another terminal
    f.prize(20, ymd(2025, 12, 31), 70, ymd(2026, 1, 1), "08:00:00AM");  // paid the day before
    f.prize(30, ymd(2026, 1, 1), 80, rt::Date(), "");                  // not paid
    f.prize(40, ymd(2025, 11, 1), 90, rt::Date(), "CADUCO");            // expired, closed unpaid
    // Although it carries kDay as its payment date, test 44 shows it left out like serial 40.
    f.prize(41, ymd(2025, 11, 1), 95, kDay, "CADUCO");                  // the same, dated by an older program
  }
  // The report must finish without leaving the key script waiting; the harness dump explains a
  // failure.
  void run() { EXPECT_FALSE(f.runUntilWait([&] { reports::printPaidTickets(f.s); })) << f.h.dump(); }
  DayReports f;
};

TEST_F(PaidTickets, EveryTicketPaidOnTheDateOnceWithItsRowsSummed) {
  // Enter accepts the date field as offered; the expected output holds exactly the kDay payments.
  f.h.press(rt::key::Enter);
  run();
  // Serials come in order 3 then 15; 15's two rows give 500 + 250.5 = 750.5, printed 751, and the
  // total 1200 + 750.5 = 1950.5, printed 1951; eleven feeds and ESC @ end the job.
  EXPECT_EQ(f.h.printed(), "  TAQUILLA 1\r\n  ====================" +
                               block("00000003", "31/12/2025", "09:30:00AM", "        1200") +
                               block("00000015", "01/01/2026", "10:00:00AM", "         751") +
                               "\r\n  No.   2 =Bs.    1951\r        2         1951" + feed(11) + "   \r  \x1b@");
}

// An empty taquilla drops the header lines, and with init_sal at 0 no trailing feed rows are
// printed; only serial 20 was paid on 01/01/2026.
TEST_F(PaidTickets, ABlankBoothBeginsWithTheFirstTicket) {
  f.s.g.taquilla = "";
  f.s.g.init_sal = 0;
  f.h.type("01012026");
  run();
  EXPECT_EQ(f.h.printed(), "  N\xa7 \x0e" "00000020\r\n  Fecha pago :01/01/2026\r              01/01/2026"
                           "\r\n  Fecha Emis.:31/12/2025\r              31/12/2025\r\n  Hora pago:08:00:00AM"
                           "\r            08:00:00AM\r\n  Monto :           70\r                    70"
                           "\r\n  --------------------\r\n  No.   1 =Bs.      70\r        1           70"
                           "\r\n   \r  \x1b@");
}

// Both the day without payments and the blank date are refused; one snapshot after the second
// refusal shows the message, then Esc leaves with nothing printed.
TEST_F(PaidTickets, ADayWithoutPaymentsOrAnEmptyDateIsAskedAgain) {
  f.h.type("03012026");
  f.h.type("        ");  // an empty date: the expired prizes closed unpaid hold none
  f.snap();
  f.h.press(rt::key::Esc);
  run();
  ASSERT_EQ(f.snaps.size(), 1u);
  EXPECT_EQ(f.at(8, 32, 14), "No hay tickets");
  EXPECT_EQ(f.at(9, 32, 11), "pagados ...");
  EXPECT_EQ(rt::trimRight(f.at(24, 0, 80)), " Fecha de los pagos  [Enter] Imprime la lista  [Esc] Sale");
  EXPECT_TRUE(f.h.printed().empty());
}

TEST_F(PaidTickets, ADayWithOnlyExpiredPrizesHasNoPayments) {
  // The only payment dated 05/01/2026 is CADUCO, so the day counts as empty.
  f.prize(50, ymd(2025, 11, 1), 95, ymd(2026, 1, 5), "CADUCO");
  f.h.type("05012026");
  f.snap();
  f.h.press(rt::key::Esc);
  run();
  EXPECT_EQ(f.at(8, 32, 14), "No hay tickets");
  EXPECT_TRUE(f.h.printed().empty());
}

// With the printer not ready, the error box appears before any output, and Esc abandons the
// report.
TEST(PaidTicketsPrinter, ThePrinterIsTestedFirst) {
  rt::testing::HarnessOptions o;
  o.printerReady = false;
  DayReports f(o);
  f.prize(3, ymd(2025, 12, 31), 1200, kDay, "09:30:00AM");
  f.h.press(rt::key::Enter);
  f.snap();
  f.h.press(rt::key::Esc);  // the printer error box
  EXPECT_FALSE(f.runUntilWait([&] { reports::printPaidTickets(f.s); })) << f.h.dump();
  EXPECT_TRUE(f.h.printed().empty());
  ASSERT_EQ(f.snaps.size(), 1u);
  EXPECT_NE(f.snaps[0].find("La Impresora esta desactivada"), std::string::npos) << f.snaps[0];
}

TEST(PaidTicketsPrinter, OpensSharedWhateverTheDefaultModeBesideAPayingTerminal) {
  DayReports f;
  f.prize(3, ymd(2025, 12, 31), 1200, kDay, "09:30:00AM");
  // A second work area holds GANADORE shared while the default becomes Exclusive; the report still
  // prints, so it must open the table shared.
  rt::WorkArea paying(f.s.t.names());
  ASSERT_TRUE(paying.open("GANADORE", rt::OpenMode::Shared));
  f.s.t.areas().setDefaultMode(rt::OpenMode::Exclusive);
  f.h.press(rt::key::Enter);
  EXPECT_FALSE(f.runUntilWait([&] { reports::printPaidTickets(f.s); })) << f.h.dump();
  EXPECT_NE(f.h.printed().find("No.   1 =Bs.    1200"), std::string::npos) << f.h.printed();
}

}  // namespace
