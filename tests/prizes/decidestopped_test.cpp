// A stopped step is finished before anyone decides on what it changed: a prize computation killed
// at each write of its step, and another terminal, in a process of its own, then deciding on what
// the computation changes (cancelling the winning ticket, selling the drawn number, running the
// day totals); and a re-run stopped while a payment of its draw waits. After the restart every
// decision holds: the winner is not cancelled, the drawn number not sold, no journal is left
// unfinishable, a prize is paid once.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "prizes/paymentareas.h"
#include "prizes/paymentmark.h"
#include "reports/daytotals.h"
#include "runtime/fs/filelock.h"
#include "store/step.h"
#include "store/storerecovery.h"
#include "stoppedday.h"
#include "tests/support/heldchild.h"
#include "tests/support/killedchild.h"
#include "tests/support/tempdir.h"

using namespace rt::literals;

namespace stoppedtest {
namespace {

// BRA's draw (ticket 6, BRA 777 1.00, wins) computed at terminal 1, killed at the `n`-th write of
// its step; exit kKilledExit when killed, 0 when the step ended first.
int computationKilledAt(const Dirs& d, int n) {
  return qbtest::exitOfChild([&] {
    qbtest::killAtStepWrite(n, ".PRE");
    draw(d, 1, "BRA", "777");
    qbtest::stopKilling();
    return 0;
  });
}

// What terminal 2 decides between the kill and the restart, and what must hold after the restart
// ("" when it does).
struct Decision {
  const char* what;
  std::function<std::string(const Dirs&)> decide;  // "" when it decided as it must
  std::function<std::string(const std::string& dir)> holds;
};

const Decision kDecisions[] = {
    {"cancels the winning ticket",
     [](const Dirs& d) -> std::string {
       return cancel(d, 2, kUndrawn) ? "ticket 6, a winner, was cancelled" : "";
     },
     [](const std::string& dir) -> std::string {
       for (const auto& r : live(dir, "TICKELIM"))
         if (number(r, "SERIAL") == static_cast<double>(kUndrawn)) return "ticket 6 cancelled";
       return prizesOf(dir, kUndrawn) == std::multiset<std::string>{"unpaid"} ? "" : "ticket 6 lost its prize";
     }},
    {"sells the drawn number",
     [](const Dirs& d) -> std::string {
       auto t = salestest::terminalOn(d.data, 2);
       if (!t) return "the sales screen did not open";
       t->st.ticket = {{"BRA", "3", "777", 5.00_bs, " "}};
       t->harness().press(rt::key::Enter);  // the window that takes BRA off the ticket
       const sales::TicketOutcome o = sales::storeAndPrintTicket(t->s, t->st);
       t->s.t.areas().closeAll();
       return o == sales::TicketOutcome::Refused ? "" : "BRA 777 not refused after its draw";
     },
     [](const std::string& dir) -> std::string {
       return linesOf(dir, "2").empty() ? "" : "terminal 2 holds lines of BRA";
     }},
    {"runs the day totals",
     [](const Dirs& d) -> std::string { return dayTotals(d, 2) ? "" : "the day totals were refused"; },
     [](const std::string&) -> std::string { return ""; }},
};

class StoppedComputation : public ::testing::TestWithParam<int> {};

// The computation killed at each write of its step, terminal 2 deciding, terminal 1 restarted: the
// draw whole, terminal 2's decision right, every table whole.
TEST_P(StoppedComputation, IsFinishedBeforeTheOtherTerminalDecides) {
  const Decision& decision = kDecisions[GetParam()];
  int n = 1;
  for (bool killed = true; killed; ++n) {
    ASSERT_LT(n, 100) << "the computation never ended";
    SCOPED_TRACE(n);
    qbtest::TempDir scratch;
    const Dirs d = copyOfDay(scratch.path());
    const int code = computationKilledAt(d, n);
    ASSERT_TRUE(code == 0 || code == qbtest::kKilledExit) << code;
    killed = code == qbtest::kKilledExit;
    EXPECT_EQ(qbtest::exitOfChild([&] { return decision.decide(d).empty() ? 0 : 1; }), 0) << decision.what;
    startUp(d, 1);
    EXPECT_EQ(numbersOf(d.data, "BRA"), "777 300 47 ") << decision.what;
    EXPECT_EQ(decision.holds(d.data) + invariants(d.data), "") << decision.what;
  }
  EXPECT_GT(n, 4);
}

INSTANTIATE_TEST_SUITE_P(Decisions, StoppedComputation, ::testing::Values(0, 1, 2), [](const auto& info) {
  return std::string(info.param == 0 ? "CancelTheWinner" : info.param == 1 ? "SellTheDrawnNumber" : "DayTotals");
});

// A computation stopped after its first table write, and a writer that broke the journals' rule
// (as the day totals once did) appending a day-totals record at the place the computation planned
// for its own: no payment decides on the draw meanwhile, and the refusal names the stopped step and
// what its finishing met; the next start-up says it too and offers the way out, which writes every
// prize (the ticket is paid then) and leaves out only the day-totals record whose key the other one
// holds, to be run again.
TEST(UnfinishableComputation, IsToldAndItsWayOutKeepsEveryPrize) {
  qbtest::TempDir scratch;
  const Dirs d = copyOfDay(scratch.path());
  ASSERT_EQ(computationKilledAt(d, 2), qbtest::kKilledExit);
  {
    auto other = terminal(d, 2);
    other->add("TOTALES", {"TOTALES"},
               {{"FECHA", rt::Value::date(other->s.t.clock().today())}, {"LOTERIA", prizetest::txt("BRA")},
                {"TIPO", prizetest::txt("3")}, {"SIGNO", prizetest::txt(" ")}, {"PREMIOS", prizetest::num(1.23)}});
  }
  // The payment refused, saying why.
  EXPECT_EQ(qbtest::exitOfChild([&] {
              auto t = terminal(d, 2);
              if (!prizes::pay::openTables(t->s)) return 1;
              const prizes::pay::Marked m = prizes::pay::markTicketPaid(t->s, kUndrawn);
              if (m.records != 0 || !m.stuck) return 2;
              const std::string said = store::stuckLines(*m.stuck)[0] + store::stuckLines(*m.stuck)[2];
              return said.find("BRA") != std::string::npos && said.find("fuera de lugar") != std::string::npos ? 0 : 3;
            }),
            0);
  EXPECT_EQ(prizesOf(d.data, kUndrawn).count("paid by 2"), 0u);
  // A start-up: the offer shown, Sí, what was done shown.
  {
    auto t = terminal(d, 1);
    t->snapOnAltC();
    t->h.press({rt::key::AltC, rt::key::Enter, rt::key::AltC, rt::key::Enter});
    store::recoverInterruptedStore(t->s);
    ASSERT_EQ(t->snaps.size(), 2u);
    EXPECT_NE(t->snaps[0].find("Qued\xa2 sin terminar el c\xa0lculo de premios"), std::string::npos) << t->snaps[0];
    EXPECT_NE(t->snaps[0].find("\xa8Terminar lo que se pueda y anular el resto?"), std::string::npos) << t->snaps[0];
    EXPECT_NE(t->snaps[0].find("de lugar"), std::string::npos) << t->snaps[0];  // what it met, whole
    EXPECT_NE(t->snaps[1].find("Anulados (calcule de nuevo sus totales):"), std::string::npos) << t->snaps[1];
    EXPECT_NE(t->snaps[1].find("TOTALES (1)"), std::string::npos) << t->snaps[1];
    t->s.t.areas().closeAll();
  }
  EXPECT_EQ(numbersOf(d.data, "BRA"), "777 300 47 ");
  EXPECT_EQ(prizesOf(d.data, kUndrawn), std::multiset<std::string>{"unpaid"});
  EXPECT_TRUE(pay(d, 2, kUndrawn));
  EXPECT_EQ(prizesOf(d.data, kUndrawn), std::multiset<std::string>{"paid by 2"});
  // The day totals run again: every sum agrees.
  EXPECT_TRUE(dayTotals(d, 3));
  EXPECT_EQ(invariants(d.data), "");
}

// A re-run of AUR with its numbers unchanged, stopped while terminal 2 pays ticket 4 (whose prize
// the re-run writes again): the payment waits for the re-run, finishes what it left, and pays the
// prize the re-run wrote, once; the restart leaves it paid.
TEST(StoppedRerun, APaymentWaitingForItPaysThePrizeItLeavesOnce) {
  // its first writes, then every fourth: each round waits a second for the lock-wait notice
  int n = 1;
  for (;; n += n < 3 ? 1 : 4) {
    ASSERT_LT(n, 100) << "the re-run never ended";
    SCOPED_TRACE(n);
    qbtest::TempDir scratch;
    const Dirs d = copyOfDay(scratch.path());
    // the re-run held at the `n`-th write of its step, its draw and its journal held
    std::optional<qbtest::HeldChild> rerun;
    rerun.emplace([&](const qbtest::HeldChild::Answer& answer) {
      int writes = 0;
      bool on = false;
      qbtest::disk().watch = [&](const qbtest::FileChange& c) {
        if (c.kind == qbtest::ChangeKind::Sync) return;
        const bool ofJournal = qbtest::endsWith(c, ".PRE");
        if (ofJournal && c.kind == qbtest::ChangeKind::Write && c.offset == 0) on = true;
        if (on && ++writes == n) answer('h');
        if (ofJournal && c.kind == qbtest::ChangeKind::Write && c.offset == 5 && c.bytes == "0") on = false;
      };
      draw(d, 1, "AUR", "123", true);
      qbtest::disk().watch = nullptr;
      answer('e');
    });
    if (rerun->answer() == 'e') break;
    ASSERT_EQ(rerun->answer(), 'h');
    // terminal 2's payment of ticket 4: 'w' once it waits for the draw, then 'p' or 'n'
    qbtest::Child payment([&](const qbtest::Child::Link& line) {
      rt::fs::setLockWaitNotice([&](bool waiting) {
        if (waiting) line.tell('w');
      });
      line.tell(pay(d, 2, kUnpaid) ? 'p' : 'n');
      return 0;
    });
    ASSERT_EQ(payment.heard(), 'w') << "the payment did not wait for the re-run";
    rerun.reset();  // the re-run stops where it stands, its journal pending
    EXPECT_EQ(payment.heard(), 'p');
    payment.wait();
    startUp(d, 1);
    EXPECT_EQ(prizesOf(d.data, kUnpaid), std::multiset<std::string>{"paid by 2"});
    EXPECT_EQ(prizesOf(d.data, kPaid), std::multiset<std::string>{"paid by 3"});
    EXPECT_EQ(invariants(d.data), "");
  }
  EXPECT_GT(n, 4);
}

}  // namespace
}  // namespace stoppedtest
