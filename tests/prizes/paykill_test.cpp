// A payment killed at every single write, then restarted: the ticket's prizes are all paid or none
// after the start-up's recovery (even kills) or the next payment (odd kills), a payment left whole
// offers its receipt again, and every index agrees with its table; checked with readers no code of
// ours wrote.
#include <filesystem>

#include <gtest/gtest.h>

#include "prizes/paymentareas.h"
#include "prizes/paymentmark.h"
#include "prizes/paymentreceipt.h"
#include "prizes/recovery.h"
#include "killeverywrite.h"
#include "prizesfixture.h"
#include "tests/support/testdisk.h"
#include "shell/numbertexts.h"
#include "store/journal.h"
#include "tests/support/powercutrun.h"
#include "tests/support/tempdir.h"
#include "tests/support/xbasecheck.h"
#include "writerchecks.h"
#include "tests/support/journalfile.h"
#include "tests/support/captureddevices.h"

namespace prizestest {
namespace {

namespace fs = std::filesystem;

std::string tables(Day& d) {
  std::string all;
  for (const auto& r : d.rows("GANADORE", {"SERIAL", "LOTERIA", "LUGAR", "PAGADO", "FECHA_PAGO", "HORA_PAGO", "PAGADO_POR"}))
    all += r + "\n";
  for (const auto& r : d.rows("TIPOLOTE", {"LOTERIA", "TIPO", "ACUM_PAGAD"})) all += r + "\n";
  return all;
}

std::unique_ptr<Day> terminalOn(const std::string& dataDir) {
  rt::testing::HarnessOptions o;
  o.dataDir = dataDir;
  auto d = std::make_unique<Day>(o);
  d->w.s.g.nven = "1";
  d->w.s.g.arch_tem = "CAJA_1";
  return d;
}

// The payment of ticket `ser` as the screen does it: marked, the receipt printed, the journal erased.
int payNow(Day& d, double ser) {
  EXPECT_TRUE(prizes::pay::openTables(d.w.s));
  const prizes::pay::Marked m = prizes::pay::markTicketPaid(d.w.s, ser);
  if (m.records > 0) {
    prizes::pay::printReceipt(d.w.s, ser, rt::Money::ofCents(m.paidCents));
    prizes::pay::receiptDone(d.w.s);
  }
  d.w.s.t.areas().closeAll();
  return m.records;
}

int payKilledAt(const std::string& dataDir, double ser, int n) {
  try {
    auto d = terminalOn(dataDir);
    qbtest::killAtStepWrite(n, ".PAG");
    const int records = payNow(*d, ser);
    qbtest::stopKilling();
    return records == 2 ? 0 : 3;
  } catch (...) {
    return 2;
  }
}

void snapshot(const std::string& dataDir, const std::string& to) {
  prizeswriters::copyFiles(dataDir, to,
                           {"GANADORE.DBF", "GANADOR2.NTX", "GANADOR3.NTX", "GANADOR4.NTX", "TIPOLOTE.DBF", "TIPOLOTE.NTX"});
}

// Ticket 2 with two prizes (AAA and BBB), tickets 1 and 3 with one each, none paid.
double prepare(Day& d) {
  d.standardDay();
  const double first = d.sell({{"AAA", "3", "123", 1.0}});
  const double ser = d.sell({{"AAA", "3", "123", 1.0}, {"BBB", "3", "418", 1.0}});
  const double third = d.sell({{"AAA", "3", "123", 2.0}});
  d.prize(first, {});
  d.prize(ser, {"AAA", "3", 1, 123, 700});
  d.prize(third, {"AAA", "3", 1, 123, 1400});
  d.prize(ser, {"BBB", "3", 2, 418, 300});
  d.w.s.t.areas().closeAll();
  return ser;
}

TEST(PayKilled, APaymentKilledAtEveryWriteIsWholeOrAbsentAndItsReceiptOfferedAgain) {
  Day made;
  const double ser = prepare(made);
  ASSERT_EQ(ser, 2);
  int offered = 0;
  const prizeswriters::KilledStep payment{
      "CAJA_1.PAG", 200, false, prizeswriters::kPaymentCheck, terminalOn, tables,
      [](Day& d, double ser) { return payNow(d, ser) == 2; }, payKilledAt,
      [&](Day& d, double ser, bool held, const std::string& whole) {
        const prizes::pay::Owed owed = prizes::pay::finishInterruptedPayments(d.w.s);
        // Paid whole while the journal was still there: the receipt may not be out, it is offered.
        EXPECT_EQ(owed.owed, tables(d) == whole && held);
        if (owed.owed) {
          ++offered;
          EXPECT_EQ(owed.serial, ser);
          EXPECT_EQ(owed.cents, 100000);
          prizes::pay::receiptDone(d.w.s);
        }
      },
      [](Day& d, double ser) { payNow(d, ser); }, snapshot};
  int n = 0;
  ASSERT_NO_FATAL_FAILURE(prizeswriters::killAtEveryWrite(payment, made, ser, n));
  EXPECT_GT(n, 7);  // the payment has several writes, each one tried
  EXPECT_GT(offered, 0);
}

// At the restart the screen tells the interrupted payment and offers its receipt; accepted, it is
// printed and not offered again.
TEST(PayKilled, TheRestartOffersTheReceiptOfAPaymentKilledBeforeItsReceipt) {
  Day made;
  const double ser = prepare(made);
  const std::string dir = made.w.harness().dataDir();
  qbtest::Child([&] {
    try {
      auto d = terminalOn(dir);
      EXPECT_TRUE(prizes::pay::openTables(d->w.s));
      prizes::pay::markTicketPaid(d->w.s, ser);  // killed before the receipt
    } catch (...) {
    }
    return 86;
  }).wait();
  ASSERT_TRUE(qbtest::journalHeld(dir + "/CAJA_1.PAG"));
  auto again = terminalOn(dir);
  again->snap();
  again->press(rt::key::Enter);  // " Sí ": printed
  EXPECT_FALSE(again->run(prizes::recoverInterruptedWrites));
  EXPECT_EQ(again->snapRow(0, 11).substr(13, 39), "Se interrumpi\xa2 el pago del ticket N\xa7 2.");
  EXPECT_EQ(again->snapRow(0, 13).substr(13, 17), "Reimprimir recibo");
  EXPECT_NE(again->printed().find("N\xa7 Ticket cancelado"), std::string::npos);
  EXPECT_NE(again->printed().find(shell::groupedAmount(rt::Money::ofCents(100000))), std::string::npos) << again->printed();
  EXPECT_FALSE(qbtest::journalHeld(dir + "/CAJA_1.PAG"));
  qbtest::captured(again->w.s.t.printer()).bytes.clear();
  EXPECT_FALSE(again->run(prizes::recoverInterruptedWrites));
  EXPECT_EQ(again->printed(), "");
}


// The start-up's recovery on a power-cut image: an owed receipt is taken as printed.
int payRestartOn(const std::string& dir, const std::string& said) {
  return prizeswriters::restartUnderNextBoot(said, [&] {
    auto d = terminalOn(dir);
    if (prizes::pay::finishInterruptedPayments(d->w.s).owed) prizes::pay::receiptDone(d->w.s);
    return !qbtest::journalHeld(dir + "/CAJA_1.PAG");
  });
}

TEST(PayPowerCut, APaymentCutAtAnyPointIsWholeOrAbsentAfterTheRestart) {
  prizeswriters::CutGround ground;
  const std::string& dir = ground.dir;
  double ser = 0;
  {
    Day made;
    ser = prepare(made);
    fs::copy(made.w.harness().dataDir(), dir, fs::copy_options::recursive);
  }
  const crashimage::Files before = crashimage::snapshot(dir);
  std::vector<crashimage::Op> ops;
  {
    auto d = terminalOn(dir);
    crashimage::Recorder rec(dir);
    ASSERT_EQ(payNow(*d, ser), 2);
    ops = std::move(rec.ops);
  }
  ASSERT_GT(ops.size(), 10u) << "the payment's changes were not seen";
  crashimage::expectEveryImageSound(before, ops, ground.scratch.path(), payRestartOn, prizeswriters::kPaymentCheck,
                                    60);
}

}  // namespace
}  // namespace prizestest
