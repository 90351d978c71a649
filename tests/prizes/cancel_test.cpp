// Cancelling tickets of the fixture day: the sold amounts given back to the rows of each line's own
// sign, the lines deleted, the cancellation recorded; and every refusal, which changes nothing.
#include <gtest/gtest.h>

#include "prizes/cancelareas.h"
#include "runtime/fs/filelock.h"
#include "store/drawlock.h"
#include "prizesfixture.h"
#include "shell/login.h"
#include "shell/passwords.h"

namespace prizestest {
namespace {

using rt::key::Enter;
using rt::key::Esc;

class Cancel : public ::testing::Test {
 protected:
  void SetUp() override { d.standardDay(); }

  // Types the serial, leaves the list of lines (snapped first) and answers the confirmation.
  void cancelWith(double ser, bool confirm = true) {
    d.enter(rt::expr::NTOS(ser, 0));
    d.snap();
    d.press(Enter);  // leaves the list of lines
    if (!confirm) d.press(rt::key::Right);
    d.press(Enter);
    if (confirm) d.press(Enter);  // the key "Ticket Eliminado" waits for
    EXPECT_FALSE(d.cancel());
  }
  std::vector<std::string> lines() { return d.rows("DETASERI", {"SERIAL", "LOTERIA", "TIPO", "NUMERO", "BOLIVARES", "VENDEDOR", "SIGNO"}); }
  std::vector<std::string> cancelled() { return d.rows("TICKELIM", {"SERIAL", "FECHA_ELIM", "HORA_ELIM", "MONTO", "VENDEDOR"}); }
  std::vector<std::string> cancelledLines() { return d.rows("NUM_ELIM", {"FECHA", "SERIAL", "LOTERIA", "NUMERO", "MONTO"}); }

  // Everything a cancellation may change, to compare before and after a refusal.
  std::string tables() {
    std::string all;
    for (const auto& [k, v] : d.sold()) all += k + "=" + v + "\n";
    for (const auto& r : lines()) all += r + "\n";
    for (const auto& r : cancelled()) all += r + "\n";
    for (const auto& r : cancelledLines()) all += r + "\n";
    for (const auto& r : d.rows("MTOTALES", {"FECHA", "VENDEDOR", "LOTERIA", "MONTO_D", "MONTO_F"})) all += r + "\n";
    return all;
  }

  Day d;
};

TEST_F(Cancel, GivesEveryAmountBackDeletesTheLinesAndRecordsTheCancellation) {
  const double other = d.sell({{"AAA", "3", "123", 3.0}, {"AAA", "3", "125", 0.5}});
  const std::map<std::string, std::string> before = d.sold();
  const std::vector<std::string> linesBefore = lines();
  const double ser = d.sell({{"AAA", "3", "123", 1.0},
                             {"AAA", "2", "45 ", 0.5},
                             {"AAA", "3", "12*", 1.0},
                             {"ZOD", "3", "123", 2.0, "3"}});
  ASSERT_NE(d.sold(), before);
  d.w.s.t.clock().set(Day::base(), 10 * 3600 + 5 * 60);
  cancelWith(ser);

  // The list of lines: names for the lottery with signs.
  EXPECT_EQ(d.snapRow(0, 10).substr(30, 21), "AAA 123 x     1.00   ");
  EXPECT_EQ(d.snapRow(0, 11).substr(30, 21), "AAA 45  x     0.50   ");
  EXPECT_EQ(d.snapRow(0, 12).substr(30, 21), "AAA 12* x     1.00   ");
  EXPECT_EQ(d.snapRow(0, 13).substr(30, 21), "NUM          x     2.");
  // The list's keys on the last row, whole.
  EXPECT_EQ(rt::trimRight(d.snapRow(0, 24)), " Jugadas del ticket  [\x18\x19 PgUp PgDn] Mover  [Enter] o [Esc] Sigue");

  EXPECT_EQ(d.sold(), before);
  EXPECT_EQ(lines(), linesBefore);
  EXPECT_EQ(cancelled(), (std::vector<std::string>{"2|02/01/2026|10:05:00AM|13.50|1"}));
  EXPECT_EQ(cancelledLines(), (std::vector<std::string>{"02/01/2026|2|AAA|123|1.00", "02/01/2026|2|AAA|45|0.50",
                                                        "02/01/2026|2|AAA|12*|1.00", "02/01/2026|2|ZOD|123|2.00"}));
  (void)other;

  // Typed again: "Ticket Eliminado", and the serial is asked again.
  d.enter(rt::expr::NTOS(ser, 0));
  EXPECT_TRUE(d.cancel());
  EXPECT_EQ(d.at(10, 30, 16), "Ticket Eliminado");
}

}  // namespace
}  // namespace prizestest

namespace prizestest {
namespace {

// Each step says its keys on the last row, and the outcome stands alone in the window until a key.
TEST_F(Cancel, EachStepSaysItsKeysAndTheOutcomeWaitsForAKey) {
  const double ser = d.sell({{"AAA", "3", "123", 1.0}, {"AAA", "3", "124", 2.0}});
  d.enter(rt::expr::NTOS(ser, 0));
  d.snap();
  d.press(Enter);  // leaves the list of lines
  d.snap();
  d.press(Enter);  // confirmed
  d.press(Enter);  // the key the outcome waits for
  EXPECT_FALSE(d.cancel());
  ASSERT_EQ(d.snaps.size(), 2u);
  EXPECT_EQ(rt::trimRight(d.snapRow(0, 24)), " Jugadas del ticket  [\x18\x19 PgUp PgDn] Mover  [Enter] o [Esc] Sigue");
  EXPECT_EQ(rt::trimRight(d.snapRow(1, 24)), " \xa8" "Eliminar el ticket?  [\x1a\x1b] S\xa1 o No  [Enter] Elige  [Esc] No");
  const rt::testing::Harness& h = d.w.harness();
  EXPECT_EQ(h.shownRowText(10).substr(30, 21), "Ticket Eliminado     ") << h.dump();
  EXPECT_EQ(h.shownRowText(11).substr(30, 21), "Pulse una tecla.     ") << h.dump();
  EXPECT_EQ(h.shownRowText(12).substr(30, 21), std::string(21, ' ')) << h.dump();
  EXPECT_EQ(rt::trimRight(h.shownRowText(24)), " Pulse una tecla para volver al men\xa3") << h.dump();
}

// The serial says its keys; a serial of no stored ticket is refused saying so, with the double beep,
// and asked again.
TEST_F(Cancel, AnUnknownSerialIsRefusedSayingSo) {
  d.snap();
  d.enter("99");
  d.snap();
  EXPECT_TRUE(d.cancel());
  ASSERT_EQ(d.snaps.size(), 2u);
  EXPECT_EQ(rt::trimRight(d.snapRow(0, 24)), " N\xa7 del ticket  [Enter] Muestra sus jugadas  [Esc] Vuelve al men\xa3");
  EXPECT_EQ(d.snapRow(1, 10).substr(30, 16), "Ticket no existe");
  EXPECT_EQ(rt::trimRight(d.snapRow(1, 24)), rt::trimRight(d.snapRow(0, 24)));
  EXPECT_EQ(d.sounds(), (std::vector<rt::SoundEvent>{{700, 0}, {1200, 0}}));
}

// The sold-amount row of the line's own sign gets the amount back, not the first row of the number.
TEST_F(Cancel, ALineGivesItsAmountBackToTheRowOfItsOwnSign) {
  d.sell({{"ZOD", "3", "123", 5.0, "1"}});
  const double ser = d.sell({{"ZOD", "3", "123", 2.0, "3"}});
  ASSERT_EQ(d.sold(), (std::map<std::string, std::string>{{"ZOD|3|123|1", "5.00"}, {"ZOD|3|123|3", "2.00"}}));
  cancelWith(ser);
  EXPECT_EQ(d.sold(), (std::map<std::string, std::string>{{"ZOD|3|123|1", "5.00"}}));
}

// Who may cancel a ticket sold at terminal `sold`: the terminal ids compared trimmed and exactly,
// the manager any ticket.
TEST(CancelOwner, TerminalIdsCompareExactlyAndTheManagerMayCancelAnyTicket) {
  struct Case {
    std::string nven, sold, type;
    bool allowed;
  };
  for (const Case& c : {Case{"1", "10", "VENDEDOR", false}, Case{"10", "1", "VENDEDOR", false},
                        Case{"1", "1", "VENDEDOR", true}, Case{"2", "1", "SUPERVISOR", false},
                        Case{"2", "10", "GERENTE", true}}) {
    SCOPED_TRACE(c.nven + " cancelling a ticket of " + c.sold + " as " + c.type);
    Day d;
    d.standardDay();
    const double ser = d.sell({{"AAA", "3", "123", 1.0}}, c.sold);
    // The agency totals of the ticket's own terminal, whose amounts equal the ticket's.
    d.w.add("MTOTALES", {"MTOTALES", "MTOTALE2"},
            {{"FECHA", rt::Value::date(Day::base())}, {"VENDEDOR", txt(c.sold)}, {"LOTERIA", txt("AAA")},
             {"MONTO_D", num(0.6)}, {"MONTO_F", num(0.4)}});
    d.w.s.g.nven = c.nven;
    d.w.s.g.tipo_user = c.type;
    d.enter(rt::expr::NTOS(ser, 0));
    if (c.allowed) {
      d.press(Enter);
      d.press(Enter);
    }
    d.press(Enter);  // the key the outcome's window waits for
    EXPECT_FALSE(d.cancel());
    const std::vector<std::string> cancelled = d.rows("TICKELIM", {"SERIAL", "VENDEDOR"});
    if (c.allowed) {
      EXPECT_EQ(cancelled, std::vector<std::string>{"1|" + c.nven});
      EXPECT_TRUE(d.rows("DETASERI", {"SERIAL"}).empty());
      EXPECT_TRUE(d.rows("MTOTALES", {"VENDEDOR"}).empty());
    } else {
      EXPECT_TRUE(cancelled.empty());
      EXPECT_EQ(d.rows("DETASERI", {"SERIAL"}).size(), 1u);
      EXPECT_EQ(d.rows("MTOTALES", {"VENDEDOR"}), std::vector<std::string>{c.sold});
    }
  }
}

TEST_F(Cancel, AgencyTotalsStayWhenTheirAmountsDoNotMatchTheTicket) {
  const double ser = d.sell({{"AAA", "3", "123", 1.0}, {"AAA", "3", "4*5", 0.5}});
  d.w.add("MTOTALES", {"MTOTALES", "MTOTALE2"},
          {{"FECHA", rt::Value::date(Day::base())}, {"VENDEDOR", txt("1")}, {"LOTERIA", txt("AAA")},
           {"MONTO_D", num(5)}, {"MONTO_F", num(1.5)}});
  cancelWith(ser);
  EXPECT_EQ(d.rows("TICKELIM", {"MONTO"}), std::vector<std::string>{"6.00"});
  EXPECT_EQ(d.rows("MTOTALES", {"MONTO_D"}), std::vector<std::string>{"5.00"});
}

TEST_F(Cancel, RefusalsSayWhyAndChangeNothing) {
  struct Case {
    std::string name;
    std::function<double(Day&)> make;
    std::string why;  // the second line of the error window
  };
  const std::vector<Case> cases{
      {"yesterday's ticket",
       [](Day& d) { return d.sell({{"AAA", "3", "123", 1.0}}, "1", Day::base().plusDays(-1)); },
       "      ya cerro el sorteo..."},
      {"a second line whose lottery has closed",
       [](Day& d) {
         d.w.lottery("CLO", false, "06:00A", "08:30A");
         d.mode("CLO", "3", 3);
         d.w.harness().clock().set(Day::base(), 8 * 3600);  // sold before its close
         const double ser = d.sell({{"AAA", "3", "123", 1.0}, {"CLO", "3", "555", 1.0}});
         d.w.harness().clock().set(Day::base(), 9 * 3600);
         return ser;
       },
       "      ya cerro el sorteo..."},
      {"a ticket without lines",
       [](Day& d) {
         d.w.add("SERIALES", {"SERIALES"}, {{"SERIAL", num(9, 0)}, {"FECHA", rt::Value::date(Day::base())}});
         return 9.0;
       },
       "      no tiene jugadas..."},
      {"a sold amount missing",
       [](Day& d) {
         const double ser = d.sell({{"AAA", "3", "123", 1.0}, {"AAA", "3", "125", 1.0}});
         rt::WorkArea a(d.w.s.t.names());
         EXPECT_TRUE(a.open("NUM_JUGA", rt::OpenMode::Shared));
         a.goBottom();
         a.waitLock();
         a.markDeleted();
         a.close();
         return ser;
       },
       "falta lo vendido de AAA 125"},
      {"a winning ticket whose prizes are computed (its draw entered before the closing time)",
       [](Day& d) {
         const double ser = d.sell({{"AAA", "3", "123", 5.0}});
         d.prize(ser, {"AAA", "3", 1, 123, 3000});
         return ser;
       },
       "      tiene premios calculados..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Day d;
    d.standardDay();
    d.w.s.t.clock().set(Day::base(), 9 * 3600);
    const double ser = c.make(d);
    auto dump = [&] {
      std::string all;
      for (const auto& [k, v] : d.sold()) all += k + "=" + v + "\n";
      for (const char* t : {"DETASERI", "TICKELIM", "NUM_ELIM"}) all += std::to_string(d.rows(t, {"SERIAL"}).size()) + "\n";
      return all;
    };
    const std::string before = dump();
    d.enter(rt::expr::NTOS(ser, 0));
    d.snap();
    d.press(Enter);  // the list of lines, when there is one
    d.press(Enter);  // the confirmation, when there is one
    d.snap();
    d.press(Enter);  // the key the refusal's window waits for, when the confirmation was asked
    EXPECT_FALSE(d.cancel());
    const std::string all = d.snaps.empty() ? "" : d.snaps.back();
    EXPECT_NE(all.find("Este ticket no se puede eliminar"), std::string::npos) << all;
    EXPECT_NE(all.find(c.why), std::string::npos) << all;
    EXPECT_EQ(dump(), before);
  }
}

// What closes a line while the confirmation waits is read again as the cancellation is written:
// the lottery's closing time passing, and (for a seller) the list of the line issued at another
// terminal. The ticket stays whole and the refusal says why.
TEST_F(Cancel, WhatClosesALineWhileTheConfirmationWaitsRefusesTheCancellation) {
  struct Case {
    std::string name;
    std::function<void(Day&)> meanwhile;
    std::string shown;  // what the window says
  };
  const std::vector<Case> cases{
      {"the closing time passes", [](Day& d) { d.w.s.t.clock().set(Day::base(), 23 * 3600 + 60); },
       "ya cerro el sorteo..."},
      {"the list is issued",
       [](Day& d) {
         d.w.add("ILISTAS", {"ILISTAS"},
                 {{"FECHA", rt::Value::date(Day::base())}, {"LOTERIA", txt("AAA")}, {"TIPO", txt("3")}});
       },
       "POR FAVOR LLAME AL GERENTE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Day day;
    day.standardDay();
    day.w.s.g.tipo_user = "VENDEDOR";
    day.w.s.t.clock().set(Day::base(), 22 * 3600);
    const double ser = day.sell({{"AAA", "3", "123", 1.0}});
    const std::map<std::string, std::string> sold = day.sold();
    day.onSnap = [&] {
      if (day.snaps.size() == 1) c.meanwhile(day);  // the lines shown, the confirmation not answered yet
    };
    day.enter(rt::expr::NTOS(ser, 0));
    day.snap();
    day.press(Enter);  // leaves the list of lines
    day.press(Enter);  // confirmed
    day.snap();
    day.cancel();  // ends at the manager's password when the seller is held
    ASSERT_EQ(day.snaps.size(), 2u);
    EXPECT_NE(day.snaps[1].find(c.shown), std::string::npos) << day.snaps[1];
    EXPECT_EQ(day.sold(), sold);
    EXPECT_EQ(day.rows("TICKELIM", {"SERIAL"}).size(), 0u);
    EXPECT_EQ(day.rows("DETASERI", {"SERIAL"}).size(), 1u);
  }
}

// A cancellation confirmed while another terminal computes the ticket's draw waits for the
// computation (the lock-wait notice shows), and is refused when the computation gave the ticket a
// prize.
TEST_F(Cancel, ACancellationConfirmedWhileItsDrawIsComputedWaitsAndIsRefusedForItsPrize) {
  const double ser = d.sell({{"AAA", "3", "123", 1.0}});
  std::unique_ptr<store::DrawLock> computing;
  bool waited = false;
  d.onSnap = [&] {
    if (!computing)  // the lines shown: another terminal starts computing the draw
      computing = std::make_unique<store::DrawLock>(d.w.harness().path("NGANADOR.DBF"), Day::base(), "AAA");
  };
  rt::fs::setLockWaitNotice([&](bool waiting) {
    if (!waiting || !computing) return;
    waited = true;
    d.prize(ser, {"AAA", "3", 1, 123, 700});  // the computation gives the ticket a prize and ends
    computing.reset();
  });
  d.enter(rt::expr::NTOS(ser, 0));
  d.snap();
  d.press(Enter);  // leaves the list of lines
  d.press(Enter);  // confirmed
  d.snap();
  d.press(Enter);  // the key the refusal's window waits for
  EXPECT_FALSE(d.cancel());
  rt::fs::setLockWaitNotice(nullptr);
  EXPECT_TRUE(waited);
  ASSERT_EQ(d.snaps.size(), 2u);
  EXPECT_NE(d.snaps[1].find("Este ticket no se puede eliminar"), std::string::npos) << d.snaps[1];
  EXPECT_NE(d.snaps[1].find("tiene premios calculados"), std::string::npos) << d.snaps[1];
}

// A cancelled line gives back to the very numbers its sale added to: each of the ten of a run,
// every "*" taking the digit (a line with two "*" too, as one received may hold).
TEST(CancelLine, TakesBackTheNumbersTheSaleAdded) {
  for (const char* number : {"123", "1*3", "*5 ", "*2*", "**1"}) {
    prizes::cancel::Line line;
    line.number = number;
    EXPECT_EQ(line.numbers(), shell::coveredNumbers(number)) << number;
  }
}

}  // namespace
}  // namespace prizestest
