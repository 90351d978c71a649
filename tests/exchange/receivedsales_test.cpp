// Agency 007 receives a file of agency 001 while its terminal 001 sells: the received ticket's lines
// carry "001" as the terminal's own do, yet terminal 001's day totals, its cancellations and the
// prizes its totals are credited with count only what it sold. Terminal 001 is a process of its own.
#include <gtest/gtest.h>

#include "datafiles/indices.h"
#include "prizes/cancel.h"
#include "prizes/computation.h"
#include "prizes/drawrecords.h"
#include "prizes/results.h"
#include "receivefixture.h"
#include "reports/terminaldaytotals.h"
#include "runtime/term/headless.h"
#include "tests/support/child.h"

namespace exchangetest {
namespace {

using namespace rt::literals;

// What terminal 001 found, as its exit status: 0 when all went as it should.
enum Found {
  kAsItShould = 0,
  kTotalsNotRun = 2,
  kReceivedCancellable = 3,  // the cancellation of the received ticket went on past the owner test
  kOwnNotCancellable = 4,    // the cancellation of its own ticket ended at the owner test
};

// The cancellation screen with serial `ser` typed: true when it went on past the owner test to the
// ticket's lines (it then waits for a key), false when the owner test refused it (its window then
// waits for a key).
bool cancellationGoesOn(qbtest::Window& w, double ser) {
  w.s.t.screen().clearAll();
  w.h.type(std::to_string(static_cast<int>(ser)));
  w.h.press(rt::key::Enter);
  try {
    prizes::cancelTicketOnScreen(w.s);
  } catch (const rt::term::KeysExhausted&) {
    w.s.t.areas().closeAll();
    return w.h.dump().find("es de otra caja") == std::string::npos;
  }
  return false;
}

// Terminal 001 of agency 007, a seller, on `dir`: its day totals of every lottery, then the
// cancellation of the received ticket 2 and of its own ticket 1, each left before anything is
// written.
int terminal001(const std::string& dir) {
  rt::testing::HarnessOptions o;
  o.dataDir = dir;
  qbtest::Window w(o, {.edgesLeave = true, .nven = "001", .user = "VENDEDOR"});
  w.s.g.no_agencia = "007";
  w.h.press(rt::key::Enter);  // every lottery
  try {
    reports::printTerminalDayTotals(w.s);
  } catch (...) {
    return kTotalsNotRun;
  }
  w.s.t.areas().closeAll();
  if (cancellationGoesOn(w, 2)) return kReceivedCancellable;
  if (!cancellationGoesOn(w, 1)) return kOwnNotCancellable;
  return kAsItShould;
}

TEST(ReceivedSales, NeverCountAsTheSalesOfTheTerminalOfTheSameNumber) {
  ReceiveFixture f;
  f.s.g.no_agencia = "007";
  f.s.g.nven = "2";
  // The records put in first, the index files then built from them as the start-up builds them.
  auto put = [&](const std::string& table, const qbtest::Fields& fields) { f.qbtest::Window::add(table, {}, fields); };
  put("LOTERIAS", {{"LOTERIA", T("AUR")}, {"NOMBRE", T("TRIPLE AURORA \xb3")}, {"HORA_CIERR", T("11:50P")}});
  put("TIPOLOTE", {{"LOTERIA", T("AUR")}, {"TIPO", T("3")}, {"NO_DIGITOS", N(3)}, {"NO_LUGARES", N(2)},
                   {"POR_CADA1", N(1, 2)}, {"POR_CADA2", N(1, 2)}, {"PAGAN_BS1", N(600, 2)}, {"PAGAN_BS2", N(60, 2)},
                   {"CADUCA_DIA", N(3)}});
  // Terminal 001's own ticket 1: AUR 123 for 1.00.
  put("SERIALES", {{"SERIAL", N(1)}, {"FECHA", rt::Value::date(kDay)}, {"HORA", T("09:00:00AM")}});
  put("DETASERI", {{"FECHA", rt::Value::date(kDay)}, {"SERIAL", N(1)}, {"NO_LISTA", T("2")}, {"NUMERO", T("123")},
                   {"LOTERIA", T("AUR")}, {"TIPO", T("3")}, {"BOLIVARES", N(1, 2)}, {"VENDEDOR", T("001")},
                   {"SIGNO", T(" ")}});
  put("NUM_JUGA", {{"FECHA", rt::Value::date(kDay)}, {"NO_LISTA", T("2")}, {"LOTERIA", T("AUR")}, {"TIPO", T("3")},
                   {"NUMERO", N(123)}, {"SIGNO", T(" ")}, {"BOLIVARES", N(1, 2)}});
  datafiles::buildMissingIndexes(f.s, nullptr);
  f.s.t.areas().closeAll();
  // Agency 001's file received as ticket 2: AUR 456 for 10.00, its line under "001".
  f.mapDrive('A');
  f.soundFile("A:\\AT001AUR.DBF", 1, "AUR", {{3, 456, 10.00}});
  f.receive();
  const std::vector<Record> lines = f.records("DETASERI");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(text(lines[1], "VENDEDOR"), "001");
  EXPECT_EQ(num(lines[1], "SERIAL"), 2);

  const qbtest::Ending end = qbtest::Child([&] { return terminal001(f.h.dataDir()); }).wait();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, kAsItShould);
  // Its day totals hold what it sold, 1.00, not the 10.00 received.
  std::vector<Record> totals = f.records("TOTALCAJ");
  ASSERT_EQ(totals.size(), 1u);
  EXPECT_EQ(text(totals[0], "VENDEDOR"), "001");
  EXPECT_EQ(num(totals[0], "VENTA_BRUT"), 1.00);
  EXPECT_EQ(f.records("DETASERI").size(), 2u);
  EXPECT_TRUE(f.records("TICKELIM").empty());

  // 123 first (600.00), 456 second (600.00): the agency's prizes are both, terminal 001's only its own.
  ASSERT_TRUE(prizes::openResultTables(f.s));
  f.s.t.areas().area(prizes::area::MTOTALES).setOrder(2);
  prizes::Draw draw;
  draw.date = kDay;
  draw.lottery = "AUR";
  draw.fields = {"123", "456", "   "};
  prizes::ModeEntry m;
  m.mode = "3";
  m.digits = 3;
  m.places = 2;
  m.unit = {1_bs, 1_bs, 1_bs};
  m.payout = {600_bs, 60_bs, 0_bs};
  draw.modes = {m};
  EXPECT_EQ(prizes::computePrizes(f.s, draw).outcome, prizes::Computed::Written);
  f.s.t.areas().closeAll();
  EXPECT_EQ(f.records("GANADORE").size(), 2u);
  EXPECT_EQ(num(f.records("TOTALES").at(0), "PREMIOS"), 1200.00);
  totals = f.records("TOTALCAJ");
  ASSERT_EQ(totals.size(), 1u);
  EXPECT_EQ(num(totals[0], "PREMIOS"), 600.00);
}

}  // namespace
}  // namespace exchangetest
