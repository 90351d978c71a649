// The worked examples of the prize computation on the fixture day, through the results screen:
// each place and approximation, the wrap and the bottom of the range, the block step, two prizes
// in one pass, a run, signs, a stake unit of 0, rounding, and the totals every prize goes to.
#include <filesystem>

#include <gtest/gtest.h>

#include "fixture.h"
#include "prizes/computation.h"
#include "prizes/drawrecords.h"
#include "tests/support/tempdir.h"
#include "tests/support/xbasecheck.h"

namespace prizetest {
namespace {

// Each case gives the parameters of mode "3" (triple) and mode "2" (terminal) of lottery AAA, the
// three winning numbers, and the lines of one ticket. It also gives the prize records expected, in
// the order and text that Day::prizes() yields them.
struct Case {
  const char* name;
  Params triple;
  Params terminal;
  std::string f1, f2, f3;
  std::vector<Line> lines;
  std::vector<std::string> prizes;  // serial/place/number/stake/amount/seller/sign
};

// Applies f to p, which is a default Params unless one is passed, and returns the result. A case
// therefore states only the fields it changes from the defaults.
Params with(std::function<void(Params&)> f, Params p = {}) {
  f(p);
  return p;
}

const Params kTerm = with([](Params& p) { p.digits = 2; p.pay1 = 60; p.pay2 = 10; p.pay3 = 5; p.apr1 = 6; });

// From these cases the defaults pay 500 per unit for first place, 60 for second, 40 for third, 50
// for a first-place approximation and 6 for a second-place one. For example, 0.50 on 047 in third
// pays 20.00. In QuotientRoundsHalfUp, 0.15 × 0.5 = 0.075 rounds to 0.08. In RunPassedTenTimes,
// the run 5*2 meets 502 in second (0.50 × 60 = 30.00) before 512 in first (0.50 × 500 = 250.00).
// In UpwardWrapsAtTheTop, 999 wraps to 000, stored as 0. In NothingBelowTheBottom, 000 does not
// wrap down to 999.
std::vector<Case> cases() {
  return {
      {"ExactFirstPlace", {}, kTerm, "512", "300", "047", {{"512", 2.00}}, {"1/1/512/2.00/1000.00/1/"}},
      {"TerminalMatchesLastTwoDigits", {}, kTerm, "512", "300", "047", {{"12 ", 1.00, "2"}},
       {"1/1/12/1.00/60.00/1/"}},
      {"ThirdPlaceNotPaidWithTwoPlaces", with([](Params& p) { p.places = 2; }), kTerm, "512", "300", "047",
       {{"047", 1.00}}, {}},
      {"SecondAndThirdPlaces", {}, kTerm, "512", "300", "047", {{"300", 1.00}, {"047", 0.50}},
       {"1/2/300/1.00/60.00/1/", "1/3/47/0.50/20.00/1/"}},
      {"UpwardApproximation", with([](Params& p) { p.up = true; }), kTerm, "512", "300", "047", {{"513", 1.00}},
       {"1/1/513/1.00/50.00/1/"}},
      {"DownwardApproximation", with([](Params& p) { p.down = true; }), kTerm, "512", "300", "047",
       {{"511", 1.00}, {"513", 1.00}}, {"1/1/511/1.00/50.00/1/"}},
      {"TwoPrizesInOnePass", with([](Params& p) { p.up = true; p.places = 2; }), kTerm, "123", "122", "",
       {{"123", 1.00}}, {"1/1/123/1.00/500.00/1/", "1/2/123/1.00/6.00/1/"}},
      {"UpwardWrapsAtTheTop", with([](Params& p) { p.up = true; }),
       with([](Params& p) { p.up = true; p.digits = 2; p.apr1 = 6; }), "999", "", "",
       {{"000", 1.00}, {"00 ", 1.00, "2"}}, {"1/1/0/1.00/50.00/1/", "1/1/0/1.00/6.00/1/"}},
      {"NothingBelowTheBottom", with([](Params& p) { p.down = true; }), kTerm, "000", "", "", {{"999", 1.00}}, {}},
      {"TerminalDownwardOfX00", {}, with([](Params& p) { p.down = true; p.digits = 2; p.apr1 = 6; }), "500", "", "",
       {{"99 ", 1.00, "2"}}, {"1/1/99/1.00/6.00/1/"}},
      {"RunPassedTenTimes", {}, kTerm, "512", "502", "", {{"5*2", 0.50}},
       {"1/2/502/0.50/30.00/1/", "1/1/512/0.50/250.00/1/"}},
      {"StakeUnitZeroStillRecorded", with([](Params& p) { p.unit1 = 0; }), kTerm, "512", "", "", {{"512", 1.00}},
       {"1/1/512/1.00/0.00/1/"}},
      {"QuotientRoundsHalfUp", with([](Params& p) { p.pay1 = 0.5; }), kTerm, "512", "", "", {{"512", 0.15}},
       {"1/1/512/0.15/0.08/1/"}},
      {"EmptyPlaceHasNoApproximations", with([](Params& p) { p.up = true; p.down = true; }), kTerm, "512", "", "",
       {{"001", 1.00}, {"999", 1.00}}, {}},
      {"ModeWithoutParametersIsSkipped", {}, kTerm, "512", "", "", {{"512", 1.00, "4"}}, {}},
      {"OtherLotteryIgnored", {}, kTerm, "512", "", "", {{"512", 1.00, "3", " ", "1", "BBB"}}, {}},
  };
}

// Test listings name a case by its name, not by its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A parameterised fixture with no state of its own; each case runs on a fresh Day.
class Computation : public ::testing::TestWithParam<Case> {};

// Builds the day from the case alone: lottery AAA, modes "3" and "2", one ticket, and the three
// winning numbers. The results screen is then run on the queued keys, and the screen dump is
// printed on a mismatch.
TEST_P(Computation, PrizeRecords) {
  const Case& c = GetParam();
  Day d;
  d.lottery("AAA");
  d.mode("AAA", "3", c.triple);
  d.mode("AAA", "2", c.terminal);
  d.ticket(c.lines);
  d.enter("AAA", c.f1, c.f2, c.f3);
  d.harness().press({rt::key::Enter, rt::key::Esc});
  d.run();
  EXPECT_EQ(d.prizes(), c.prizes) << d.harness().dump();
}

// Each instance is named after Case::name, so every name must be unique and a valid test
// identifier.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, Computation, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs the same setup twice on the draw of the day before. The first day enters 5 and the second
// enters 512; only the second day's records are checked field by field.
TEST(ComputationRecords, EveryFieldOfPrizeTotalsAndWinningNumbers) {
  Day d;
  d.lottery("AAA");
  d.mode("AAA", "3", with([](Params& p) { p.up = true; }));
  d.mode("AAA", "2", kTerm);
  d.received("2", "AAA", 1.00);  // terminal 2 has a received-totals record; terminal 1 has none
  const rt::Date yesterday = d.today().plusDays(-1);
  d.ticket({{"512", 2.00, "3", " ", "1"}, {"12 ", 1.00, "2", " ", "1"}}, yesterday, "08:05:00PM");
  d.ticket({{"513", 1.00, "3", " ", "2"}, {"777", 1.00, "3", " ", "2"}}, yesterday);
  // The draw of yesterday, computed today.
  d.harness().type(yesterday.dmy());
  // The lottery code followed by the first-place number as typed keys; the second and third places
  // are left empty.
  d.harness().type("AAA5");
  d.harness().press(rt::key::Enter);
  d.harness().press(rt::key::Enter);
  d.harness().press(rt::key::Enter);
  d.harness().type("N");
  d.harness().press({rt::key::Enter, rt::key::Enter, rt::key::Enter, rt::key::Esc});
  d.run();
  EXPECT_EQ(d.prizes(), (std::vector<std::string>{}));  // 5 is stored as 005: nothing wins

  // Ticket 1 wins 512 in first place (2.00 × 500 = 1000.00) and "12 " on the terminal mode
  // (60.00). Ticket 2, sold by seller 2, wins 513 by upward approximation (50.00), while its 777
  // wins nothing.
  Day e;
  e.lottery("AAA");
  e.mode("AAA", "3", with([](Params& p) { p.up = true; }));
  e.mode("AAA", "2", kTerm);
  e.received("2", "AAA", 1.00);
  e.ticket({{"512", 2.00, "3", " ", "1"}, {"12 ", 1.00, "2", " ", "1"}}, yesterday, "08:05:00PM");
  e.ticket({{"513", 1.00, "3", " ", "2"}, {"777", 1.00, "3", " ", "2"}}, yesterday);
  e.harness().type(yesterday.dmy());
  e.harness().type("AAA512");
  e.harness().press({rt::key::Enter, rt::key::Enter, rt::key::Enter});
  e.harness().type("N");
  e.harness().press({rt::key::Enter, rt::key::Enter, rt::key::Enter, rt::key::Esc});
  e.run();

  const auto g = e.records("GANADORE");
  ASSERT_EQ(g.size(), 3u);
  // The full record of ticket 1's first-place prize: it is not yet paid, its payment fields are
  // blank, and its processing date is today while FECHA is the draw's date.
  const Record first = {{"FECHA", yesterday.ymdText()}, {"FECHA_PROC", e.today().ymdText()}, {"NO_LISTA", "2"},
                        {"SERIAL", "1"}, {"LOTERIA", "AAA"}, {"TIPO", "3"}, {"LUGAR", "1"}, {"NUMERO", "512"},
                        {"SIGNO", ""}, {"PAGADO", "F"}, {"JUGADO_POR", "2.00"}, {"MONTO_PAGA", "1000.00"},
                        {"VENDIDO", "1"}, {"FECHA_PAGO", "        "}, {"HORA_PAGO", ""}, {"PAGADO_POR", ""}};
  EXPECT_EQ(g[0], first);
  EXPECT_EQ(g[1].at("TIPO"), "2");
  EXPECT_EQ(g[1].at("MONTO_PAGA"), "60.00");
  EXPECT_EQ(g[2].at("NUMERO"), "513");
  EXPECT_EQ(g[2].at("MONTO_PAGA"), "50.00");
  EXPECT_EQ(g[2].at("VENDIDO"), "2");

  const auto n = e.records("NGANADOR");
  ASSERT_EQ(n.size(), 1u);  // the empty second and third places store nothing
  EXPECT_EQ(n[0], (Record{{"FECHA", yesterday.ymdText()}, {"NO_LISTA", "2"}, {"LOTERIA", "AAA"}, {"LUGAR", "1"},
                          {"NUMERO", "512"}}));

  // One TOTALES record per mode. Mode "3" sums 1000.00 + 50.00 = 1050.00 and mode "2" holds 60.00;
  // the computation leaves the sales at 0.00.
  const auto t = e.records("TOTALES");
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].at("TIPO"), "3");
  EXPECT_EQ(t[0].at("PREMIOS"), "1050.00");
  EXPECT_EQ(t[0].at("FECHA"), yesterday.ymdText());
  EXPECT_EQ(t[0].at("VENTA_BRUT"), "0.00");
  EXPECT_EQ(t[1].at("TIPO"), "2");
  EXPECT_EQ(t[1].at("PREMIOS"), "60.00");

  // One TOTALCAJ record per seller. Seller 1 gets 1000.00 + 60.00 = 1060.00 and seller 2 gets
  // 50.00.
  const auto c = e.records("TOTALCAJ");
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0], (Record{{"FECHA", yesterday.ymdText()}, {"VENDEDOR", "1"}, {"LOTERIA", "AAA"},
                          {"VENTA_BRUT", "0.00"}, {"PREMIOS", "1060.00"}}));
  EXPECT_EQ(c[1].at("VENDEDOR"), "2");
  EXPECT_EQ(c[1].at("PREMIOS"), "50.00");

  // The received-totals record is of today, not of the draw date: nothing found, nothing created.
  const auto m = e.records("MTOTALES");
  // Terminal 2's received-totals record keeps the 1.00 it was given, since its date does not match
  // the draw.
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].at("PREMIOS"), "1.00");
  EXPECT_TRUE(e.records("BLOQUEO").empty());  // no block flag
}

// Every record the draw writes has its key in every index of its table, the four of the winning
// numbers among them, as an independent reader finds them.
TEST(ComputationRecords, EveryIndexOfTheTablesTheDrawWritesHoldsTheirKeys) {
  // Two tickets win in all three places and on the terminal mode, so every table the draw writes
  // gets records.
  Day d;
  d.lottery("AAA");
  d.mode("AAA", "3", with([](Params& p) { p.up = true; }));
  d.mode("AAA", "2", kTerm);
  d.ticket({{"512", 2.00}, {"12 ", 1.00, "2"}});
  d.ticket({{"300", 1.00}, {"47 ", 1.00, "2"}});
  d.enter("AAA", "512", "300", "047");
  d.harness().press({rt::key::Enter, rt::key::Esc});
  d.run();
  // One winning-number record for each of the three places entered.
  ASSERT_EQ(d.records("NGANADOR").size(), 3u);
  ASSERT_FALSE(d.records("GANADORE").empty());
  // These index files must exist before the external reader is run on the copy.
  for (const char* index : {"NGANADO3.NTX", "NGANADO4.NTX", "GANADOR3.NTX", "TOTALES.NTX", "MTOTALE2.NTX"})
    ASSERT_TRUE(std::filesystem::exists(d.harness().dataDir() + "/" + index)) << index;
  // The check relies on an external Perl reader; without the interpreter the test is skipped
  // rather than failed.
  if (!qbtest::haveProgram("/usr/bin/perl")) GTEST_SKIP() << "/usr/bin/perl missing: the index reader did not run";
  qbtest::TempDir scratch;
  std::filesystem::create_directories(scratch.path() + "/top");
  // The script is given scratch/top and reads the day's files from its day subdirectory.
  std::filesystem::copy(d.harness().dataDir(), scratch.path() + "/top/day", std::filesystem::copy_options::recursive);
  const std::string said = qbtest::runCheckScript("/usr/bin/perl", scratch.path(), qbtest::kIndexCheck, scratch.path() + "/top");
  // The reader's report starts with "OK " only when every key was found.
  EXPECT_EQ(said.rfind("OK ", 0), 0u) << said;
}

// Both sellers win 512 in first place. Seller 2's existing record grows from 1.00 to 1.00 + 2.00 ×
// 500 = 1001.00. Seller 1 has no record, and none is created for seller 1's 500.00.
TEST(ComputationRecords, ExistingReceivedTotalsGrowMissingOnesAreNotCreated) {
  Day d;
  d.lottery("AAA");
  d.mode("AAA", "3");
  d.received("2", "AAA", 1.00);
  d.ticket({{"512", 1.00, "3", " ", "1"}});
  d.ticket({{"512", 2.00, "3", " ", "2"}});
  d.enter("AAA", "512", "", "");
  d.harness().press({rt::key::Enter, rt::key::Esc});
  d.run();
  const auto m = d.records("MTOTALES");
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].at("VENDEDOR"), "2");
  EXPECT_EQ(m[0].at("PREMIOS"), "1001.00");
  EXPECT_EQ(m[0].at("MONTO_D"), "1.00");
  EXPECT_EQ(d.records("TOTALCAJ").size(), 2u);
}

// AAA is blocked and has 513 blocked today, so the upward approximation of 512 steps on to 514.
// BBB's block of 511 does not touch AAA, so 511 wins by downward approximation. Second place 300
// pays 301 by upward approximation at 6.00.
TEST(ComputationBlock, ApproximationStepsPastTheBlockedNumberAndTheBlockIsWrittenAfter) {
  Day d;
  d.lottery("AAA", "LOTO ORIENTE", true);
  d.mode("AAA", "3", with([](Params& p) { p.up = true; p.down = true; }));
  d.block("AAA", 513, d.today());
  d.block("BBB", 511, d.today());  // another lottery's block record steps nothing
  d.ticket({{"513", 1.00}, {"514", 1.00}, {"511", 1.00}, {"301", 1.00}});
  d.enter("AAA", "512", "300", "");
  d.harness().press({rt::key::Enter, rt::key::Esc});
  d.run();
  EXPECT_EQ(d.prizes(), (std::vector<std::string>{"1/1/514/1.00/50.00/1/", "1/1/511/1.00/50.00/1/",
                                                  "1/2/301/1.00/6.00/1/"}));
  // AAA's block record now holds the first place just drawn, and BBB's record is left in place.
  const auto b = d.records("BLOQUEO");
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0], (Record{{"FECHA", d.today().ymdText()}, {"LOTERIA", "AAA"}, {"NUMERO", "512"}}));
  EXPECT_EQ(b[1].at("LOTERIA"), "BBB");
}

// A block record of yesterday does not stop 513 from winning by approximation. It is then
// overwritten with today's date and the new first place.
TEST(ComputationBlock, BlockOfAnotherDayIsIgnoredAndAppendedWhenMissing) {
  Day d;
  d.lottery("AAA", "LOTO ORIENTE", true);
  d.mode("AAA", "3", with([](Params& p) { p.up = true; }));
  d.block("AAA", 513, d.today().plusDays(-1));
  d.ticket({{"513", 1.00}});
  d.enter("AAA", "512", "", "");
  d.harness().press({rt::key::Enter, rt::key::Esc});
  d.run();
  EXPECT_EQ(d.prizes(), (std::vector<std::string>{"1/1/513/1.00/50.00/1/"}));
  const auto b = d.records("BLOQUEO");
  ASSERT_EQ(b.size(), 1u);  // the lottery's record rewritten
  EXPECT_EQ(b[0].at("FECHA"), d.today().ymdText());
  EXPECT_EQ(b[0].at("NUMERO"), "512");
}

// With no first place the prize is only the second place (1.00 × 60 = 60.00), and no block record
// is written.
TEST(ComputationBlock, EmptyFirstPlaceBlocksNothing) {
  Day d;
  d.lottery("AAA", "LOTO ORIENTE", true);
  d.mode("AAA", "3");
  d.ticket({{"300", 1.00}});
  d.enter("AAA", "", "300", "");
  d.harness().press({rt::key::Enter, rt::key::Esc});
  d.run();
  EXPECT_EQ(d.prizes(), (std::vector<std::string>{"1/2/300/1.00/60.00/1/"}));
  EXPECT_TRUE(d.records("BLOQUEO").empty());
}

// Three lines of 512 with signs "3", "4" and blank. Only the sign chosen in the menu wins, and its
// prize record ends with that sign.
TEST(ComputationSigns, OnlyLinesOfTheChosenSignWin) {
  Day d;
  d.lottery("AAA");
  d.mode("AAA", "3", with([](Params& p) { p.signs = true; }));
  d.signNames("AAA");
  d.ticket({{"512", 1.00, "3", "3"}, {"512", 2.00, "3", "4"}, {"512", 3.00, "3", " "}});
  d.harness().press(rt::key::Enter);
  d.harness().type("AAA");
  d.harness().press({rt::key::Right, rt::key::Right, rt::key::Enter});  // the third sign
  d.harness().type("512");
  d.harness().press({rt::key::Enter, rt::key::Enter, rt::key::Enter});
  d.harness().type("N");
  d.harness().press({rt::key::Enter, rt::key::Enter});
  d.runToEnd();
  EXPECT_EQ(d.prizes(), (std::vector<std::string>{"1/1/512/1.00/500.00/1/3"}));
  const auto t = d.records("TOTALES");
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].at("SIGNO"), "3");
  // " Bs. Jugados" counts every sign of the lottery.
  EXPECT_EQ(d.harness().text(17, 62, 12), "        6.00") << d.harness().dump();
}

// Leaving the sign menu with Esc still lets the numbers be entered and stored, but no line matches
// a sign.
TEST(ComputationSigns, EscapingTheSignMenuFindsNoWinnerButStoresTheNumbers) {
  Day d;
  d.lottery("AAA");
  d.mode("AAA", "3", with([](Params& p) { p.signs = true; }));
  d.signNames("AAA");
  d.ticket({{"512", 1.00, "3", "3"}});
  d.harness().press(rt::key::Enter);
  d.harness().type("AAA");
  d.harness().press(rt::key::Esc);
  d.harness().type("512");
  d.harness().press({rt::key::Enter, rt::key::Enter, rt::key::Enter});
  d.harness().type("N");
  d.harness().press({rt::key::Enter, rt::key::Enter, rt::key::Enter, rt::key::Esc});
  d.run();
  EXPECT_TRUE(d.prizes().empty());
  // The winning number for the single place entered is still written.
  EXPECT_EQ(d.records("NGANADOR").size(), 1u);
}

// A computation whose totals' gates cannot be taken (the day totals' file can no longer be opened
// for writing) writes nothing: no winning number, no prize, no total.
TEST(ComputationGates, WithoutItsGatesTheComputationWritesNothing) {
  Day d;
  d.lottery("AAA");
  d.mode("AAA", "3");
  d.ticket({{"512", 1.00}});
  // Builds the draw of 512 directly, calling computePrizes without the screen; a failure in that
  // setup ends the test here.
  const prizes::Draw draw = drawOf512(d);
  if (HasFailure()) return;
  const std::string totals = d.harness().path("TOTALES.DBF");
  // A directory in place of TOTALES.DBF makes opening the file for writing fail, so the gates are
  // refused.
  std::filesystem::rename(totals, totals + ".OLD");
  std::filesystem::create_directory(totals);
  const prizes::KeptPaid k = prizes::computePrizes(d.s, draw);
  // The areas are closed before the file is moved back, so that the records read afterwards come
  // from the restored table.
  d.s.t.areas().closeAll();
  std::filesystem::remove(totals);
  std::filesystem::rename(totals + ".OLD", totals);
  EXPECT_EQ(k.outcome, prizes::Computed::GatesRefused);
  EXPECT_TRUE(d.records("NGANADOR").empty());
  EXPECT_TRUE(d.prizes().empty());
  EXPECT_TRUE(d.records("TOTALCAJ").empty());
}

// A prize, or a sum of prizes, too wide for its field: the computation names it in the error
// window, writes nothing (no winning number, prize or total), and the results screen goes on.
TEST(ComputationTooWide, NamesWhatDoesNotFitWritesNothingAndTheScreenGoesOn) {
  // Each case is a set of stakes that makes either one prize or the sum of prizes too wide,
  // together with the two lines expected in the error window.
  struct Case {
    const char* what;
    std::vector<double> stakes;  // one ticket of 512 each
    const char* line1;
    const char* line2;
  };
  // At 600 per unit, 2000000.00 pays 1200000000.00, so ticket 2's prize alone is too wide. In the
  // second case, 1000000.00 pays 600000000.00 per ticket: each fits, but their total of
  // 1200000000.00 does not.
  const Case cases[] = {
      {"a prize", {1000.00, 2000000.00}, "El premio del ticket 00000002 no cabe", "en GANADORE. No se grab\xa2 nada."},
      {"the day's total", {1000000.00, 1000000.00}, "El total de premios no cabe", "en TOTALES. No se grab\xa2 nada."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Day d;
    d.lottery("AAA");
    Params p;
    p.pay1 = 600;
    d.mode("AAA", "3", p);
    for (double stake : c.stakes) d.ticket({{"512", stake}});
    // Each AltC stores a snapshot of the screen in d.snaps.
    d.snapOnAltC();
    d.enter("AAA", "512", "", "");
    // The first snapshot is taken while the error window is shown; Enter then dismisses it.
    d.harness().press({rt::key::AltC, rt::key::Enter});  // the window, then a key
    d.harness().press(rt::key::AltC);                     // back at the form
    d.harness().press(rt::key::Esc);
    d.run();
    // Exactly one snapshot with the window and one after it; the second one shows that the window
    // has gone and the screen has returned to the form.
    ASSERT_EQ(d.snaps.size(), 2u);
    EXPECT_NE(d.snaps[0].find(c.line1), std::string::npos) << d.snaps[0];
    EXPECT_NE(d.snaps[0].find(c.line2), std::string::npos) << d.snaps[0];
    EXPECT_EQ(d.snaps[1].find(c.line1), std::string::npos) << d.snaps[1];
    EXPECT_TRUE(d.records("NGANADOR").empty());
    EXPECT_TRUE(d.prizes().empty());
    EXPECT_TRUE(d.records("TOTALES").empty());
    EXPECT_TRUE(d.records("TOTALCAJ").empty());
  }
}

}  // namespace
}  // namespace prizetest
