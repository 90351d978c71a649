// A manager's re-run of a draw whose prizes were partly paid: a paid prize stays paid and is never
// payable again, a prize it covers is not recorded twice, the screen tells what it kept, and the
// totals count what was paid; also with the re-run killed at every write and restarted.
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "runtime/fs/filelock.h"

#include "fixture.h"
#include "prizes/payment.h"
#include "reports/daytotals.h"
#include "reports/paidtickets.h"
#include "runtime/expr/keyfuncs.h"
#include "tests/support/testdisk.h"
#include "tests/support/child.h"
#include "tests/support/crashimage.h"
#include "tests/support/tempdir.h"
#include "tests/support/captureddevices.h"

namespace prizetest {
namespace {

using rt::key::Enter;
using rt::key::Esc;

// AAA pays 600 for 1.00 on the first place: 123 for 5.00 wins 3000.00.
Params sixHundred() {
  Params p;
  p.pay1 = 600;
  return p;
}

// Pays ticket `ser` at the payment screen: the serial, "Sí", Esc.
void pay(Day& d, double ser) {
  d.harness().type(rt::expr::NTOS(ser, 0));
  d.harness().press({Enter, Enter, Esc});
  prizes::payPrizes(d.s);
}

// Types ticket `ser` at the payment screen and stops at the next serial: what row 11 says.
std::string payingAgainSays(Day& d, double ser) {
  d.harness().type(rt::expr::NTOS(ser, 0));
  d.harness().press(Enter);
  try {
    prizes::payPrizes(d.s);
  } catch (const rt::term::KeysExhausted&) {
  }
  d.s.t.areas().closeAll();
  return d.harness().text(11, 33, 16);
}

// The manager re-runs the draw with `first` (and `second`) and stops at the list (the screen as it
// shows then).
void rerunToTheList(Day& d, const std::string& first, const std::string& second = "") {
  d.enter("AAA", first, second, "");
  d.harness().press(Enter);  // the re-run message
  d.runToEnd();
  d.s.t.areas().closeAll();
}

size_t receipts(Day& d) {
  const std::string bytes = qbtest::captured(d.s.t.printer()).bytes;
  size_t n = 0;
  for (size_t p = bytes.find("Ticket cancelado"); p != std::string::npos; p = bytes.find("Ticket cancelado", p + 1)) ++n;
  return n;
}

class RerunPaid : public ::testing::Test {
 protected:
  void SetUp() override {
    d.lottery("AAA");
    d.mode("AAA", "3", sixHundred());
    d.received("1", "AAA", 0);
    first = d.ticket({{"123", 5.00}});
    second = d.ticket({{"456", 1.00, "3", " ", "2"}});
    d.enter("AAA", "123", "", "");
    d.harness().press({Enter, Esc});
    d.run();
    pay(d, first);
    ASSERT_EQ(receipts(d), 1u);
  }

  Day d;
  double first = 0, second = 0;
};

TEST_F(RerunPaid, TheSameNumbersKeepThePaidPrizeAndItIsPaidOnce) {
  rerunToTheList(d, "123");
  EXPECT_EQ(d.row(10).substr(26, 26), "Se mantuvo 1 premio pagado");
  const auto g = d.records("GANADORE");
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].at("PAGADO"), "T");
  EXPECT_EQ(g[0].at("MONTO_PAGA"), "3000.00");
  EXPECT_EQ(payingAgainSays(d, first), "Ticket Pagado   ");
  EXPECT_EQ(receipts(d), 1u);
  EXPECT_EQ(d.records("TOTALES").at(0).at("PREMIOS"), "3000.00");
  EXPECT_EQ(d.records("TOTALCAJ").at(0).at("PREMIOS"), "3000.00");
  EXPECT_EQ(d.records("MTOTALES").at(0).at("PREMIOS"), "3000.00");
}

TEST_F(RerunPaid, OtherNumbersKeepThePaidPrizeSayItNoLongerWinsAndCountIt) {
  rerunToTheList(d, "456");
  EXPECT_EQ(d.row(10).substr(26, 40), "Se mantuvo 1 premio pagado, 1 ya no gana");
  EXPECT_EQ(d.prizes(), (std::vector<std::string>{"1/1/123/5.00/3000.00/1/", "2/1/456/1.00/600.00/2/"}));
  const auto g = d.records("GANADORE");
  EXPECT_EQ(g[0].at("PAGADO"), "T");
  EXPECT_EQ(g[1].at("PAGADO"), "F");
  EXPECT_EQ(d.records("TOTALES").at(0).at("PREMIOS"), "3600.00");
  std::map<std::string, std::string> byTerminal;
  for (const Record& r : d.records("TOTALCAJ")) byTerminal[r.at("VENDEDOR")] = r.at("PREMIOS");
  EXPECT_EQ(byTerminal, (std::map<std::string, std::string>{{"1", "3000.00"}, {"2", "600.00"}}));
  // The agency's day totals count the prize paid out and the new one.
  for (const auto& [number, stake] : {std::pair{123, 5.0}, std::pair{456, 1.0}})
    d.add("NUM_JUGA", {"NUM_JUGA"},
          {{"FECHA", rt::Value::date(d.today())}, {"NO_LISTA", txt("2")}, {"LOTERIA", txt("AAA")}, {"TIPO", txt("3")},
           {"NUMERO", num(number, 0)}, {"SIGNO", txt(" ")}, {"BOLIVARES", num(stake)}});
  ASSERT_TRUE(reports::openDayTotalTables(d.s));
  const reports::DayTotals day = reports::computeDayTotals(d.s, d.today(), "AAA");
  d.s.t.areas().closeAll();
  EXPECT_DOUBLE_EQ(day.prizes.number(), 3600);
  EXPECT_EQ(payingAgainSays(d, first), "Ticket Pagado   ");
  EXPECT_EQ(receipts(d), 1u);
}

TEST(RerunUnpaid, ARerunWithoutPaidPrizesSaysNothingOfThem) {
  Day d;
  d.lottery("AAA");
  d.mode("AAA", "3");
  d.ticket({{"512", 1.00}});
  d.enter("AAA", "512", "", "");
  d.harness().press({Enter, Esc});
  d.run();
  rerunToTheList(d, "512");
  EXPECT_EQ(d.row(10).substr(26, 45), std::string(45, ' '));
  EXPECT_EQ(d.prizes(), (std::vector<std::string>{"1/1/512/1.00/500.00/1/"}));
}

// ---- a corrected draw: the same prize found again, larger, smaller ----

// A payout of AAA's triples (PAGAN_BS1 …) set to `payout` (the manager corrects the game
// parameters).
void setPayout(Day& d, const std::string& field, double payout) {
  rt::WorkArea a(d.s.t.names());
  ASSERT_TRUE(a.open("TIPOLOTE", rt::OpenMode::Shared));
  a.goTo(1);
  ASSERT_TRUE(a.lock());
  a.setField(field, num(payout));
  a.commit();
  a.unlock();
}

// The receipts' amounts ("Monto cancelado" lines' next line), in the order printed.
std::vector<std::string> receiptAmounts(Day& d) {
  const std::string bytes = qbtest::captured(d.s.t.printer()).bytes;
  std::vector<std::string> out;
  for (size_t p = bytes.find("Monto cancelado"); p != std::string::npos; p = bytes.find("Monto cancelado", p + 1)) {
    const size_t from = bytes.find('\x0e', p);
    const size_t to = bytes.find_first_of("\r\n", from);
    out.push_back(rt::trim(bytes.substr(from + 1, to - from - 1)));
  }
  return out;
}

// The agency's prizes of the day as the day totals count them (GANADORE), with 123 sold for 5.00.
double dayPrizes(Day& d) {
  d.add("NUM_JUGA", {"NUM_JUGA"},
        {{"FECHA", rt::Value::date(d.today())}, {"NO_LISTA", txt("2")}, {"LOTERIA", txt("AAA")}, {"TIPO", txt("3")},
         {"NUMERO", num(123, 0)}, {"SIGNO", txt(" ")}, {"BOLIVARES", num(5)}});
  EXPECT_TRUE(reports::openDayTotalTables(d.s));
  const reports::DayTotals day = reports::computeDayTotals(d.s, d.today(), "AAA");
  d.s.t.areas().closeAll();
  return day.prizes.number();
}

// Ticket 1 (123 for 5.00) was paid 3000.00 at 600 for 1.00; the payout is corrected and the
// draw computed again with the same number: the prize found again is owed what was not paid of
// it, a smaller one stays paid, and every record, total and report tells the same.
struct Corrected {
  const char* name;
  double payout;           // PAGAN_BS1 at the re-run
  const char* says;        // row 10 after the re-run
  std::vector<std::string> prizes;  // GANADORE after the re-run
  const char* total;       // TOTALES, TOTALCAJ and MTOTALES PREMIOS
  const char* paysAgain;   // the second receipt's amount; "" when "Ticket Pagado"
};

void PrintTo(const Corrected& c, std::ostream* os) { *os << c.name; }

class RerunCorrected : public RerunPaid, public ::testing::WithParamInterface<Corrected> {};

TEST_P(RerunCorrected, ThePaidPrizeStaysAndWhatIsOwedIsPayable) {
  const Corrected& c = GetParam();
  setPayout(d, "PAGAN_BS1", c.payout);
  rerunToTheList(d, "123");
  EXPECT_EQ(rt::trimRight(d.row(10).substr(26, 51)), c.says);
  EXPECT_EQ(d.prizes(), c.prizes);
  EXPECT_EQ(d.records("GANADORE").at(0).at("PAGADO"), "T");
  EXPECT_EQ(d.records("TOTALES").at(0).at("PREMIOS"), c.total);
  EXPECT_EQ(d.records("TOTALCAJ").at(0).at("PREMIOS"), c.total);
  EXPECT_EQ(d.records("MTOTALES").at(0).at("PREMIOS"), c.total);
  EXPECT_DOUBLE_EQ(dayPrizes(d), std::stod(c.total));
  if (std::string(c.paysAgain).empty()) {
    EXPECT_EQ(payingAgainSays(d, first), "Ticket Pagado   ");
    EXPECT_EQ(receipts(d), 1u);
  } else {
    pay(d, first);
    EXPECT_EQ(receiptAmounts(d), (std::vector<std::string>{"3.000", c.paysAgain}));
    EXPECT_EQ(payingAgainSays(d, first), "Ticket Pagado   ");
    for (const Record& r : d.records("GANADORE")) EXPECT_EQ(r.at("PAGADO"), "T");
    // Paid whole, the prize is found again at the next re-run: nothing owed, nothing recorded.
    rerunToTheList(d, "123");
    EXPECT_EQ(rt::trimRight(d.row(10).substr(26, 51)), "Se mantuvo 1 premio pagado");
    EXPECT_EQ(d.records("GANADORE").size(), 2u);
    EXPECT_EQ(d.records("TOTALES").at(0).at("PREMIOS"), c.total);
    EXPECT_EQ(payingAgainSays(d, first), "Ticket Pagado   ");
  }
  // The paid-tickets report of the day sums what was paid of the ticket.
  d.harness().press({Enter, Esc});
  reports::printPaidTickets(d.s);
  const std::string printed = qbtest::captured(d.s.t.printer()).bytes;
  std::string paid = std::string(c.paysAgain).empty() ? "3000" : c.total;
  paid = paid.substr(0, paid.find('.'));
  EXPECT_NE(printed.find("No.   1 =Bs." + std::string(8 - paid.size(), ' ') + paid), std::string::npos) << printed;
}

INSTANTIATE_TEST_SUITE_P(
    Payouts, RerunCorrected,
    ::testing::Values(
        Corrected{"Same", 600, "Se mantuvo 1 premio pagado", {"1/1/123/5.00/3000.00/1/"}, "3000.00", ""},
        Corrected{"Larger", 700, "Se mantuvo 1 premio pagado, 1 gana m\xa0s",
                  {"1/1/123/5.00/3000.00/1/", "1/1/123/5.00/500.00/1/"}, "3500.00", "500"},
        Corrected{"Smaller", 60, "Se mantuvo 1 premio pagado, 1 gana menos", {"1/1/123/5.00/3000.00/1/"}, "3000.00",
                  ""}),
    [](const auto& info) { return std::string(info.param.name); });

// An approximation paid (499 for 0.50 near the first prize 500: 25.00), then the corrected draw
// makes 499 the first prize (250.00): the prize of the first place is owed 225.00 more.
TEST(RerunCorrected, AnApproximationPaidThenTheExactPrizeIsOwedTheDifference) {
  Day d;
  d.lottery("AAA");
  Params p;
  p.down = true;
  d.mode("AAA", "3", p);
  const double ser = d.ticket({{"499", 0.50}});
  d.enter("AAA", "500", "", "");
  d.harness().press({Enter, Esc});
  d.run();
  ASSERT_EQ(d.prizes(), (std::vector<std::string>{"1/1/499/0.50/25.00/1/"}));
  pay(d, ser);
  rerunToTheList(d, "499");
  EXPECT_EQ(rt::trimRight(d.row(10).substr(26, 51)), "Se mantuvo 1 premio pagado, 1 gana m\xa0s");
  EXPECT_EQ(d.prizes(), (std::vector<std::string>{"1/1/499/0.50/25.00/1/", "1/1/499/0.50/225.00/1/"}));
  EXPECT_EQ(d.records("TOTALES").at(0).at("PREMIOS"), "250.00");
  pay(d, ser);
  EXPECT_EQ(receiptAmounts(d), (std::vector<std::string>{"25", "225"}));
}

// Three paid prizes, the payouts then corrected and the draw computed again: the screen's line
// counts each kind of change, in its short form where the long one would not fit.
TEST(RerunCorrected, TheKeptLineCountsEachChange) {
  Day d;
  d.lottery("AAA");
  d.mode("AAA", "3", sixHundred());
  std::vector<double> serials;
  for (const char* n : {"123", "124", "125"}) serials.push_back(d.ticket({{n, 1.00}}));
  d.enter("AAA", "123", "124", "125");
  d.harness().press({Enter, Esc});
  d.run();
  for (double ser : serials) pay(d, ser);
  setPayout(d, "PAGAN_BS1", 700);
  setPayout(d, "PAGAN_BS2", 50);
  rerunToTheList(d, "123", "124");
  EXPECT_EQ(rt::trimRight(d.row(10).substr(26, 51)), "Pagados 3: 1 ya no gana, 1 gana menos, 1 gana m\xa0s");
  EXPECT_EQ(d.prizes(), (std::vector<std::string>{"1/1/123/1.00/600.00/1/", "2/2/124/1.00/60.00/1/",
                                                  "3/3/125/1.00/40.00/1/", "1/1/123/1.00/100.00/1/"}));
  EXPECT_EQ(d.records("TOTALES").at(0).at("PREMIOS"), "800.00");
}

// ---- a re-run killed at every write ----

// The draw re-run with 123 at the manager's terminal `d`, its file-change hook cleared after it;
// false when the run threw.
bool rerunWith123(Day& d) {
  d.enter("AAA", "123", "", "");
  d.harness().press({Enter, Enter, Esc});
  try {
    d.run();
  } catch (...) {
    return false;
  }
  qbtest::disk().watch = nullptr;
  return true;
}

// The manager's terminal on `dir` re-running the draw with 123, killed at its `n`-th write. Exit 86
// when killed, 0 when the re-run ended first.
int rerunKilledAt(const std::string& dir, int n) {
  rt::testing::HarnessOptions o;
  o.dataDir = dir;
  Day d(o);
  int writes = 0;
  qbtest::disk().watch = [&](const qbtest::FileChange& c) {
    if (c.kind == qbtest::ChangeKind::Write && ++writes == n) ::_exit(86);
  };
  if (!rerunWith123(d)) return 3;
  return 0;
}

// What the prize records say of the two tickets: ticket 1's paid prize, and every unpaid one.
struct Seen {
  int paidOfFirst = 0;
  int unpaidOfFirst = 0;
  int unpaidOfSecond = 0;
};
Seen look(Day& d) {
  Seen s;
  for (const Record& r : d.records("GANADORE")) {
    const bool paid = r.at("PAGADO") == "T";
    if (r.at("SERIAL") == "1") ++(paid ? s.paidOfFirst : s.unpaidOfFirst);
    else if (r.at("SERIAL") == "2" && !paid) ++s.unpaidOfSecond;
  }
  return s;
}

TEST_F(RerunPaid, KilledAtEveryWriteThePaidPrizeIsNeverPayableAgain) {
  // Ticket 2 also wins (a second place 456), so the re-run has an unpaid prize to take away and
  // give back.
  d.enter("AAA", "123", "456", "");
  d.harness().press({Enter, Enter, Esc});
  d.run();
  ASSERT_EQ(d.records("GANADORE").size(), 2u);
  const std::string dir = d.harness().dataDir();
  qbtest::TempDir scratch;
  const std::string clean = scratch.path() + "/clean";
  crashimage::writeFiles(clean, crashimage::snapshot(dir));
  int n = 1;
  for (;; ++n) {
    ASSERT_LT(n, 2000) << "the re-run never ended";
    std::filesystem::remove_all(dir);
    crashimage::writeFiles(dir, crashimage::snapshot(clean));
    const qbtest::Ending end = qbtest::Child([&] { return rerunKilledAt(dir, n); }).wait();
    ASSERT_TRUE(end.exited);
    const int code = end.code;
    ASSERT_TRUE(code == 0 || code == 86) << "write " << n << " exit " << code;
    SCOPED_TRACE("write " + std::to_string(n));
    // Whatever the stop left, ticket 1's prize is paid once and is not payable.
    const Seen stopped = look(d);
    EXPECT_EQ(stopped.paidOfFirst, 1);
    EXPECT_EQ(stopped.unpaidOfFirst, 0);
    // The manager computes the draw again (a re-run, or a first run when the numbers were gone).
    {
      rt::testing::HarnessOptions o;
      o.dataDir = dir;
      Day again(o);
      again.enter("AAA", "123", "456", "");
      again.harness().press({Enter, Enter, Esc, Esc, Esc});
      again.run();
    }
    const Seen after = look(d);
    EXPECT_EQ(after.paidOfFirst, 1);
    EXPECT_EQ(after.unpaidOfFirst, 0);
    EXPECT_EQ(after.unpaidOfSecond, 1);
    // (A kill inside an append may leave a blank record behind, of no draw.)
    int numbers = 0;
    for (const Record& r : d.records("NGANADOR")) numbers += r.at("LOTERIA") == "AAA";
    EXPECT_EQ(numbers, 2);
    EXPECT_EQ(d.records("TOTALES").at(0).at("PREMIOS"), "3060.00");
    if (code == 0) break;
  }
  EXPECT_GT(n, 10);
}

// ---- a payment confirmed in another process while the re-run is under way ----

// The manager's terminal on `dir`: after the go on `goFd` it re-runs the draw with 123, tells
// the test once its reset has taken the unpaid prizes away (at its first write to the winning
// numbers), and waits there for a second go.
int rerunPausedInTheReset(const std::string& dir, const qbtest::Child::Link& line) {
  rt::testing::HarnessOptions o;
  o.dataDir = dir;
  Day d(o);
  if (line.heard() == '\0') return 2;
  bool paused = false;
  qbtest::disk().watch = [&](const qbtest::FileChange& c) {
    const std::string name = "/NGANADOR.DBF";
    if (paused || c.kind != qbtest::ChangeKind::Write || c.path.size() < name.size() ||
        c.path.compare(c.path.size() - name.size(), name.size(), name) != 0)
      return;
    paused = true;
    line.tell('p');
    if (line.heard() == '\0') ::_exit(4);
  };
  if (!rerunWith123(d)) return 3;
  return paused ? 0 : 5;
}

// A payment confirmed while the manager's re-run of its draw runs in another process waits for the
// re-run (the lock-wait notice shows), then pays the prize record the re-run made, once.
TEST(RerunAndPayment, APaymentConfirmedDuringARerunInAnotherProcessWaitsThenPaysOnce) {
  Day d;
  d.lottery("AAA");
  d.mode("AAA", "3", sixHundred());
  const double ser = d.ticket({{"123", 5.00}});
  d.enter("AAA", "123", "", "");
  d.harness().press({Enter, Esc});
  d.run();
  qbtest::Child rerun(
      [&](const qbtest::Child::Link& line) { return rerunPausedInTheReset(d.harness().dataDir(), line); });
  qbtest::Ending rerunEnd;
  int snaps = 0;
  bool waited = false;
  d.s.t.keyboard().setAbortEnabled(true);
  d.s.t.keyboard().setAbortHandler([&] {
    if (++snaps == 1) {  // the prize listed: the manager's re-run starts and stops in its reset
      rerun.tell('g');
      ASSERT_EQ(rerun.heard(), 'p');
    }
  });
  rt::fs::setLockWaitNotice([&](bool waiting) {
    if (!waiting || waited) return;
    waited = true;  // the payment waits for the draw: the re-run goes on to its end
    rerun.tell('g');
    rerunEnd = rerun.wait();
  });
  const std::string serial = rt::expr::NTOS(ser, 0);
  d.harness().type(serial);
  d.harness().press({Enter, rt::key::AltC, Enter, Esc});  // listed, confirmed
  prizes::payPrizes(d.s);
  rt::fs::setLockWaitNotice(nullptr);
  ASSERT_EQ(snaps, 1);
  EXPECT_TRUE(waited);
  ASSERT_TRUE(rerunEnd.exited);
  EXPECT_EQ(rerunEnd.code, 0);
  // Paid once, against the prize record the re-run made.
  const auto g = d.records("GANADORE");
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].at("PAGADO"), "T");
  EXPECT_EQ(receipts(d), 1u);
  EXPECT_EQ(d.records("TOTALES").at(0).at("PREMIOS"), "3000.00");
}

}  // namespace
}  // namespace prizetest
