// Paying winning tickets of the fixture day: the listing with expired prizes, the total, the
// confirmation, the prize records and game-mode counters written, the receipt printed.
#include <gtest/gtest.h>

#include "prizes/cancelareas.h"
#include "prizes/cancelwrite.h"
#include "runtime/fs/filelock.h"
#include "store/drawlock.h"
#include "prizes/prizerecords.h"
#include "shell/numbertexts.h"
#include "prizesfixture.h"
#include "tests/support/captureddevices.h"

namespace prizestest {
namespace {

using rt::key::Enter;
using rt::key::Esc;

class Payment : public ::testing::Test {
 protected:
  void SetUp() override { d.standardDay(); }

  // Types the serial, snaps the listing, confirms (or refuses) and lets the screen go on.
  void payWith(double ser, bool confirm = true) {
    d.enter(rt::expr::NTOS(ser, 0));
    d.snap();
    if (!confirm) d.press(rt::key::Right);
    d.press(Enter);
    if (confirm) d.press(Enter);  // the key the payment's outcome waits for
    ASSERT_TRUE(d.pay());
  }
  std::vector<std::string> prizeRows() {
    return d.rows("GANADORE", {"SERIAL", "LOTERIA", "TIPO", "PAGADO", "FECHA_PAGO", "HORA_PAGO", "PAGADO_POR"});
  }
  std::string acum(const std::string& lotTipo) {
    for (const std::string& r : d.rows("TIPOLOTE", {"LOTERIA", "TIPO", "ACUM_PAGAD"}))
      if (r.substr(0, 5) == lotTipo.substr(0, 3) + "|" + lotTipo.substr(3, 1)) return r.substr(6);
    return "<none>";
  }

  Day d;
};

std::string receipt(const std::string& serial, const std::string& amount, const std::string& booth = "") {
  std::string r = "   N\xa7 Ticket cancelado\r\n   \x0e" + serial + "\r\n";
  if (!booth.empty()) r += "   " + booth + "\r\n";
  r += "   Fecha canc.: 02/01/2026\r\n   Hora canc. : 09:00:00AM\r\n   Monto cancelado : \r\n   \x0e" + amount;
  for (int k = 0; k < 11; ++k) r += "\r\n";
  return r + "   \x1b@\r\n    ";
}

TEST_F(Payment, ListsThePrizesPaysThemAndPrintsTheReceipt) {
  const double ser = d.sell({{"AAA", "3", "123", 1.0}, {"AAA", "2", "23 ", 0.5}, {"BBB", "3", "777", 2.0}});
  d.prize(ser, {"AAA", "3", 1, 123, 700});
  d.prize(ser, {"AAA", "2", 2, 23, 12.50});
  d.prize(ser, {"BBB", "3", 3, 777, 100});
  d.w.s.g.taquilla = "TAQUILLA [1]";
  d.w.s.g.init_neg = "CHR(27)+'E'";
  d.w.s.g.init_nor = "CHR(27)+'F'";
  payWith(ser);

  EXPECT_EQ(d.snapRow(0, 7).substr(30, 21), "\xb3   N\xa7 : 00000001   \xb3");
  EXPECT_EQ(d.snapRow(0, 9).substr(17, 22), "AAA P-1 123 Bs.    700");
  EXPECT_EQ(d.snapRow(0, 10).substr(17, 22), "AAA P-2 23 Bs.     13 ");
  EXPECT_EQ(d.snapRow(0, 11).substr(17, 22), "BBB P-3 777 Bs.    100");
  EXPECT_EQ(d.snapRow(0, 12).substr(17, 22), std::string(22, ' '));
  EXPECT_EQ(d.snapRow(0, 20).substr(17, 27), "Total a pagar        812.50");
  EXPECT_NE(d.snapRow(0, 21).find("Es correcto ?"), std::string::npos);

  EXPECT_EQ(prizeRows(), (std::vector<std::string>{"1|AAA|3|T|02/01/2026|09:00:00AM|1",
                                                    "1|AAA|2|T|02/01/2026|09:00:00AM|1",
                                                    "1|BBB|3|T|02/01/2026|09:00:00AM|1"}));
  EXPECT_EQ(acum("AAA3"), "700.00");
  EXPECT_EQ(acum("AAA2"), "12.50");
  EXPECT_EQ(acum("BBB3"), "100.00");
  EXPECT_EQ(d.printed(), receipt("00000001", "   812,50", "TAQUILLA \x1b" "E1\x1b" "F"));
  // Back at the serial field, which holds the last one; the listing is gone.
  EXPECT_EQ(d.at(7, 39, 8), "       1");
  EXPECT_EQ(d.at(9, 17, 22), std::string(22, ' '));
}

}  // namespace
}  // namespace prizestest

namespace prizestest {
namespace {

// A ticket of the fixture day paid k days later: AAA triples stay payable 3 days, BBB triples only
// on the day of the sale.
// A payment made says so, with the amount paid, until a key: any key asks the next serial, Esc
// leaves the screen. The confirmation says its keys on the last row.
TEST(PaymentOutcome, SaysThePaymentUntilAKey) {
  struct Case {
    int key;
    bool asksAgain;
  };
  for (const Case c : {Case{Enter, true}, Case{Esc, false}}) {
    SCOPED_TRACE(c.asksAgain ? "Enter" : "Esc");
    Day d;
    d.standardDay();
    const double ser = d.sell({{"AAA", "3", "123", 1.0}, {"BBB", "3", "777", 2.0}});
    d.prize(ser, {"AAA", "3", 1, 123, 9000});
    d.prize(ser, {"BBB", "3", 3, 777, 12.50});
    d.enter(rt::expr::NTOS(ser, 0));
    d.snap();        // the listing and its confirmation
    d.press(Enter);  // " Sí "
    d.snap();        // the outcome
    d.press(c.key);
    d.snap();  // with Enter: the serial asked again
    EXPECT_EQ(d.pay(), c.asksAgain);
    ASSERT_EQ(d.snaps.size(), c.asksAgain ? 3u : 2u);
    EXPECT_EQ(rt::trimRight(d.snapRow(0, 24)), " \xa8" "Pagar el ticket?  [\x1b\x1a] S\xa1 o No  [Enter] Elige  [Esc] No");
    EXPECT_EQ(d.snapRow(1, 9).substr(17, 22), std::string(22, ' '));  // the listing gone
    EXPECT_EQ(d.snapRow(1, 7).substr(39, 8), "00000001");
    EXPECT_EQ(d.snapRow(1, 11).substr(33, 13), "Ticket Pagado");
    EXPECT_EQ(d.snapRow(1, 12).substr(25, 27), "Monto cancelado : 9,012.50 ");
    EXPECT_EQ(d.snapRow(1, 14).substr(33, 16), "Pulse una tecla.");
    EXPECT_EQ(rt::trimRight(d.snapRow(1, 24)), " Pulse una tecla para pagar otro ticket  [Esc] Vuelve al men\xa3");
    EXPECT_EQ(d.rows("GANADORE", {"PAGADO"}), (std::vector<std::string>{"T", "T"}));
    if (!c.asksAgain) continue;
    for (int row : {11, 12, 14}) EXPECT_EQ(d.snapRow(2, row).substr(17, 40), std::string(40, ' ')) << row;
    EXPECT_EQ(rt::trimRight(d.snapRow(2, 24)), " N\xa7 del ticket  [Enter] Busca sus premios  [Esc] Vuelve al men\xa3");
  }
}

TEST(PaymentExpiry, DayByDay) {
  struct Case {
    int days;
    bool aaaExpired, bbbExpired;
  };
  for (const Case c : {Case{0, false, false}, Case{1, false, true}, Case{3, false, true}, Case{4, true, true}}) {
    SCOPED_TRACE("paid " + std::to_string(c.days) + " days after the sale");
    Day d;
    d.standardDay();
    const double ser = d.sell({{"AAA", "3", "123", 1.0}, {"BBB", "3", "777", 1.0}});
    d.prize(ser, {"AAA", "3", 1, 123, 700});
    d.prize(ser, {"BBB", "3", 1, 777, 100});
    d.dayAfter(c.days);
    d.enter("1");
    d.snap();
    d.press(Enter);
    ASSERT_TRUE(d.pay());
    EXPECT_EQ(d.snapRow(0, 9).substr(17, 29), std::string("AAA P-1 123 Bs.    700") + (c.aaaExpired ? " CADUCO" : "       "));
    const int bbbRow = 10;
    EXPECT_EQ(d.snapRow(0, bbbRow).substr(17, 29), std::string("BBB P-1 777 Bs.    100") + (c.bbbExpired ? " CADUCO" : "       "));
    const double total = (c.aaaExpired ? 0 : 700) + (c.bbbExpired ? 0 : 100);
    EXPECT_EQ(d.snapRow(0, 20).substr(31, 13), rt::pictureNumber(total, "999999,999.99"));
    const std::string paidOn = Day::base().plusDays(c.days).dmy();
    auto state = [&](bool expired) { return expired ? std::string("T|-|CADUCO|1") : "T|" + paidOn + "|09:00:00AM|1"; };
    EXPECT_EQ(d.rows("GANADORE", {"PAGADO", "FECHA_PAGO", "HORA_PAGO", "PAGADO_POR"}),
              (std::vector<std::string>{state(c.aaaExpired), state(c.bbbExpired)}));
    EXPECT_NE(d.printed().find("\x0e" + shell::groupedAmount(rt::Money::nearest(total))), std::string::npos);
  }
}

}  // namespace
}  // namespace prizestest

namespace prizestest {
namespace {

// Sixteen prizes: a page of eleven lines in one column (before, the second column wrote over the
// amounts of the first), a key for the next page, then the confirmation; Esc on the first page
// pays nothing.
TEST_F(Payment, SixteenPrizesArePagedAndEveryLineIsWhole) {
  std::vector<Bet> bets;
  for (int k = 0; k < 16; ++k) bets.push_back({"AAA", "3", std::to_string(100 + k), 1.0});
  const double ser = d.sell(bets);
  for (int k = 0; k < 16; ++k) d.prize(ser, {"AAA", "3", 1, 100 + k, 1000.0 + k});

  d.enter(rt::expr::NTOS(ser, 0));
  d.press(Esc);  // the first page: leave without paying
  d.enter(rt::expr::NTOS(ser, 0));
  d.snap();
  d.press(Enter);  // the next page
  d.snap();
  d.press(Enter);  // " Sí "
  ASSERT_TRUE(d.pay());
  for (int k = 0; k < 11; ++k)
    EXPECT_EQ(d.snapRow(0, 9 + k).substr(17, 29), "AAA P-1 " + std::to_string(100 + k) + " Bs.   " +
                                                       std::to_string(1000 + k) + std::string(7, ' '))
        << k;
  EXPECT_EQ(d.snapRow(0, 20).substr(53, 8), "P\xa0g. 1/2");
  EXPECT_NE(d.snapRow(0, 21).find("[Enter] M\xa0s premios"), std::string::npos) << d.snapRow(0, 21);
  EXPECT_EQ(d.snapRow(0, 20).substr(17, 27), "Total a pagar     16,120.00");
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(d.snapRow(1, 9 + k).substr(17, 22), "AAA P-1 " + std::to_string(111 + k) + " Bs.   " +
                                                       std::to_string(1011 + k))
        << k;
  EXPECT_EQ(d.snapRow(1, 14).substr(17, 29), std::string(29, ' '));
  EXPECT_EQ(d.snapRow(1, 20).substr(53, 8), "P\xa0g. 2/2");
  EXPECT_NE(d.snapRow(1, 21).find("Es correcto ?"), std::string::npos);
  const std::vector<std::string> paid = d.rows("GANADORE", {"PAGADO"});
  EXPECT_EQ(paid, std::vector<std::string>(16, "T"));
  EXPECT_EQ(acum("AAA3"), "16120.00");
}

TEST_F(Payment, APartialPaymentListsAndPaysOnlyWhatIsUnpaid) {
  const double ser = d.sell({{"AAA", "3", "123", 1.0}, {"AAA", "3", "124", 1.0}});
  d.prize(ser, {"AAA", "3", 1, 123, 700, /*paid=*/true});
  d.prize(ser, {"AAA", "3", 2, 124, 300});
  d.prize(ser, {"AAA", "3", 3, 125, 50});
  payWith(ser);
  EXPECT_EQ(d.snapRow(0, 9).substr(17, 22), "AAA P-2 124 Bs.    300");
  EXPECT_EQ(d.snapRow(0, 10).substr(17, 22), "AAA P-3 125 Bs.     50");
  EXPECT_EQ(d.snapRow(0, 11).substr(17, 22), std::string(22, ' '));
  EXPECT_EQ(d.snapRow(0, 20).substr(31, 13), "       350.00");
  // The one paid before keeps its (empty) payment data; the two others are paid now.
  EXPECT_EQ(d.rows("GANADORE", {"PAGADO", "FECHA_PAGO", "PAGADO_POR"}),
            (std::vector<std::string>{"T|-|", "T|02/01/2026|1", "T|02/01/2026|1"}));
  EXPECT_EQ(acum("AAA3"), "350.00");
  EXPECT_EQ(d.printed(), receipt("00000001", "      350"));
}

TEST_F(Payment, APaidTicketAndAnUnknownSerialAreRefusedWithTheDoubleBeep) {
  const double ser = d.sell({{"AAA", "3", "123", 1.0}});
  d.prize(ser, {"AAA", "3", 1, 123, 700, /*paid=*/true});
  d.snap();
  d.enter("7");
  d.snap();
  d.enter(rt::expr::NTOS(ser, 0));
  ASSERT_TRUE(d.pay());
  const std::vector<rt::SoundEvent> twice{{700, 0}, {1200, 0}, {700, 0}, {1200, 0}};
  EXPECT_EQ(d.sounds(), twice);
  // The serial's keys on the last row; each refusal says why under the serial box.
  EXPECT_EQ(rt::trimRight(d.snapRow(0, 24)), " N\xa7 del ticket  [Enter] Busca sus premios  [Esc] Vuelve al men\xa3");
  EXPECT_EQ(d.snapRow(1, 11).substr(33, 18), "Ticket sin premios");
  EXPECT_EQ(d.at(11, 33, 18), "Ticket Pagado     ");
  EXPECT_EQ(d.rows("GANADORE", {"PAGADO", "FECHA_PAGO"}), std::vector<std::string>{"T|-"});
  EXPECT_EQ(d.printed(), "");
}

TEST_F(Payment, WithoutATicketRecordEveryPrizeHasExpiredAndIsClosedUnpaid) {
  d.prize(42, {"AAA", "3", 1, 123, 700});
  d.prize(42, {"BBB", "3", 1, 777, 100});
  payWith(42);
  EXPECT_EQ(d.snapRow(0, 9).substr(17, 29), "AAA P-1 123 Bs.    700 CADUCO");
  EXPECT_EQ(d.snapRow(0, 10).substr(17, 29), "BBB P-1 777 Bs.    100 CADUCO");
  EXPECT_EQ(d.snapRow(0, 20).substr(31, 13), "         0.00");
  EXPECT_EQ(d.rows("GANADORE", {"PAGADO", "FECHA_PAGO", "HORA_PAGO", "PAGADO_POR"}),
            (std::vector<std::string>{"T|-|CADUCO|1", "T|-|CADUCO|1"}));
  EXPECT_EQ(acum("AAA3"), "0.00");
  EXPECT_EQ(acum("BBB3"), "0.00");
  EXPECT_EQ(acum("AAA2"), "0.00");  // not on the ticket: untouched
  EXPECT_EQ(d.printed(), receipt("00000042", "        0"));
}

TEST_F(Payment, ARefusedConfirmationWritesAndPrintsNothing) {
  const double ser = d.sell({{"AAA", "3", "123", 1.0}});
  d.prize(ser, {"AAA", "3", 1, 123, 700});
  payWith(ser, /*confirm=*/false);
  EXPECT_EQ(d.rows("GANADORE", {"PAGADO", "FECHA_PAGO"}), std::vector<std::string>{"F|-"});
  EXPECT_EQ(acum("AAA3"), "0.00");
  EXPECT_EQ(d.printed(), "");
}

TEST_F(Payment, TheReceiptWaitsForAReadyPrinterAfterTheRecordsAreWritten) {
  const double ser = d.sell({{"AAA", "3", "123", 1.0}});
  d.prize(ser, {"AAA", "3", 1, 123, 700});
  qbtest::captured(d.w.s.t.printer()).printerReady = false;
  std::vector<std::string> atTheCheck;
  d.onSnap = [&] {
    atTheCheck = d.rows("GANADORE", {"PAGADO", "PAGADO_POR"});
    qbtest::captured(d.w.s.t.printer()).printerReady = true;
  };
  d.enter(rt::expr::NTOS(ser, 0));
  d.press(Enter);  // confirmed: the printer check shows its error
  d.press(Esc);    // abandoning only asks again
  d.snap();        // the printer comes ready
  d.press(Enter);  // retry
  ASSERT_TRUE(d.pay());
  EXPECT_NE(d.snapRow(0, 12).find("La Impresora esta desactivada"), std::string::npos) << d.snaps[0];
  EXPECT_EQ(atTheCheck, std::vector<std::string>{"T|1"});
  EXPECT_EQ(d.printed(), receipt("00000001", "      700"));
}

TEST_F(Payment, TwelvePrizesFillTheFirstPageAndGoOnOnTheSecond) {
  const double ser = d.sell({{"AAA", "3", "1**", 1.0}});
  for (int k = 0; k < 12; ++k) d.prize(ser, {"AAA", "3", 1, 100 + k, 10});
  d.enter(rt::expr::NTOS(ser, 0));
  d.snap();
  d.press(Enter);  // the second page
  d.snap();
  d.press(Enter);  // " Sí "
  ASSERT_TRUE(d.pay());
  // One column: every line whole, none written over another.
  EXPECT_EQ(d.snapRow(0, 9).substr(17, 29), "AAA P-1 100 Bs.     10       ");
  EXPECT_EQ(d.snapRow(0, 19).substr(17, 29), "AAA P-1 110 Bs.     10       ");
  EXPECT_EQ(d.snapRow(0, 9).substr(46, 19), std::string(19, ' '));
  EXPECT_EQ(d.snapRow(1, 9).substr(17, 29), "AAA P-1 111 Bs.     10       ");
  EXPECT_EQ(d.snapRow(1, 10).substr(17, 29), std::string(29, ' '));
  EXPECT_EQ(d.snapRow(1, 20).substr(31, 13), "       120.00");
  EXPECT_EQ(d.rows("GANADORE", {"PAGADO"}), std::vector<std::string>(12, "T"));
}

TEST_F(Payment, ACancelledTicketIsNeverPaid) {
  // A ticket cancelled while its prizes were computed (as the cancellation let it before).
  const double ser = d.sell({{"AAA", "3", "123", 5.0}});
  ASSERT_TRUE(prizes::cancel::openTables(d.w.s));
  ASSERT_EQ(prizes::cancel::cancelTicket(d.w.s, ser).outcome, prizes::cancel::Outcome::Done);
  d.w.s.t.areas().closeAll();
  d.prize(ser, {"AAA", "3", 1, 123, 3000});
  d.enter(rt::expr::NTOS(ser, 0));
  d.snap();
  ASSERT_TRUE(d.pay());
  EXPECT_EQ(d.snapRow(0, 11).substr(33, 16), "Ticket Eliminado") << d.snaps[0];
  EXPECT_EQ(d.snapRow(0, 9).substr(17, 20), std::string(20, ' '));
  EXPECT_EQ(d.rows("GANADORE", {"PAGADO", "FECHA_PAGO"}), std::vector<std::string>{"F|-"});
  EXPECT_EQ(d.printed(), "");
}

// A payment confirmed while another terminal computes the ticket's draw waits for the computation
// (the lock-wait notice shows), then pays once.
TEST_F(Payment, APaymentConfirmedWhileItsDrawIsComputedWaitsForItThenPays) {
  const double ser = d.sell({{"AAA", "3", "123", 1.0}});
  d.prize(ser, {"AAA", "3", 1, 123, 700});
  std::unique_ptr<store::DrawLock> computing;
  bool waited = false;
  int snapsTaken = 0;
  d.onSnap = [&] {
    if (++snapsTaken == 1)  // the listing shown: another terminal starts computing the draw
      computing = std::make_unique<store::DrawLock>(d.w.harness().path("NGANADOR.DBF"), Day::base(), "AAA");
  };
  rt::fs::setLockWaitNotice([&](bool waiting) {
    if (!waiting || !computing) return;
    waited = true;
    computing.reset();  // the computation ends
  });
  d.enter(rt::expr::NTOS(ser, 0));
  d.snap();
  d.press(Enter);  // confirmed while the draw is computed
  ASSERT_TRUE(d.pay());
  rt::fs::setLockWaitNotice(nullptr);
  EXPECT_TRUE(waited);
  EXPECT_EQ(d.rows("GANADORE", {"PAGADO"}), std::vector<std::string>{"T"});
  const std::string printed = d.printed();
  EXPECT_EQ(printed.find("Ticket cancelado"), printed.rfind("Ticket cancelado")) << printed;
  EXPECT_NE(printed.find("Monto cancelado : \r\n   \x0e      700"), std::string::npos) << printed;
}

}  // namespace
}  // namespace prizestest
