// A manager's re-run of a draw whose prizes were partly paid: a paid prize stays paid and is never
// payable again, a prize it covers is not recorded twice, the screen tells what it kept, and the
// totals count what was paid; also with the re-run killed at every write and restarted.
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "fixture.h"
#include "prizes/payment.h"
#include "reports/daytotals.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/fs/filechanges.h"
#include "tests/support/child.h"
#include "tests/support/crashimage.h"
#include "tests/support/tempdir.h"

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
  prizes::GANADOR(d.s);
}

// Types ticket `ser` at the payment screen and stops at the next serial: what row 11 says.
std::string payingAgainSays(Day& d, double ser) {
  d.harness().type(rt::expr::NTOS(ser, 0));
  d.harness().press(Enter);
  try {
    prizes::GANADOR(d.s);
  } catch (const rt::term::KeysExhausted&) {
  }
  d.s.t.areas().closeAll();
  return d.harness().text(11, 33, 16);
}

// The manager re-runs the draw with `first` and stops at the list (the screen as it shows then).
void rerunToTheList(Day& d, const std::string& first) {
  d.enter("AAA", first, "", "");
  d.harness().press(Enter);  // the re-run message
  d.runToEnd();
  d.s.t.areas().closeAll();
}

size_t receipts(Day& d) {
  const std::string bytes = d.s.t.printer().captured();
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
  EXPECT_DOUBLE_EQ(day.prizes, 3600);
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
  rt::fs::fileChangeHook() = nullptr;
  return true;
}

// The manager's terminal on `dir` re-running the draw with 123, killed at its `n`-th write. Exit 86
// when killed, 0 when the re-run ended first.
int rerunKilledAt(const std::string& dir, int n) {
  rt::testing::HarnessOptions o;
  o.dataDir = dir;
  Day d(o);
  crashimage::PlainWrites plain;
  int writes = 0;
  rt::fs::fileChangeHook() = [&](const rt::fs::FileChange& c) {
    if (c.kind == rt::fs::ChangeKind::Write && ++writes == n) ::_exit(86);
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
  crashimage::PlainWrites plain;
  if (line.heard() == '\0') return 2;
  bool paused = false;
  rt::fs::fileChangeHook() = [&](const rt::fs::FileChange& c) {
    const std::string name = "/NGANADOR.DBF";
    if (paused || c.kind != rt::fs::ChangeKind::Write || c.path.size() < name.size() ||
        c.path.compare(c.path.size() - name.size(), name.size(), name) != 0)
      return;
    paused = true;
    line.tell('p');
    if (line.heard() == '\0') ::_exit(4);
  };
  if (!rerunWith123(d)) return 3;
  return paused ? 0 : 5;
}

TEST(RerunAndPayment, APaymentConfirmedDuringARerunInAnotherProcessIsRefusedThenPaidOnce) {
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
  std::vector<std::string> snaps;
  d.s.t.keyboard().setAbortEnabled(true);
  d.s.t.keyboard().setAbortHandler([&] {
    snaps.push_back(d.harness().dump());
    if (snaps.size() == 1) {  // the prize listed: the manager's re-run starts and stops in its reset
      rerun.tell('g');
      ASSERT_EQ(rerun.heard(), 'p');
    } else if (snaps.size() == 2) {  // the payment refused: the re-run goes on to its end
      rerun.tell('g');
      rerunEnd = rerun.wait();
    }
  });
  const std::string serial = rt::expr::NTOS(ser, 0);
  d.harness().type(serial);
  d.harness().press({Enter, rt::key::AltC, Enter, rt::key::AltC, Enter});  // listed, confirmed, the message
  d.harness().type(serial);
  d.harness().press({Enter, Enter, Esc});  // listed again, confirmed
  prizes::GANADOR(d.s);
  ASSERT_EQ(snaps.size(), 2u);
  ASSERT_TRUE(rerunEnd.exited);
  EXPECT_EQ(rerunEnd.code, 0);
  EXPECT_NE(snaps[1].find("Sorteo en c\xa0lculo, intente de nuevo"), std::string::npos) << snaps[1];
  EXPECT_EQ(snaps[1].find("Ticket Pagado"), std::string::npos) << snaps[1];
  // Paid once, against the prize record the re-run made.
  const auto g = d.records("GANADORE");
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].at("PAGADO"), "T");
  EXPECT_EQ(receipts(d), 1u);
  EXPECT_EQ(d.records("TOTALES").at(0).at("PREMIOS"), "3000.00");
}

}  // namespace
}  // namespace prizetest
