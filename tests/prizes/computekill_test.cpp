// A prize computation killed at every single write, then restarted: after the start-up's recovery
// (even kills) or the next computation of another draw (odd kills) the draw's winning numbers,
// every prize and total and its block record are written, once, and every index agrees with its
// table; cut by a power failure at any point, the draw is entered whole or not at all; checked with
// readers no code of ours wrote.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "fixture.h"
#include "prizes/prizeplan.h"
#include "reports/daytotals.h"
#include "tests/support/testdisk.h"
#include "store/hotjournals.h"
#include "store/storerecovery.h"
#include "store/journal.h"
#include "tests/support/powercutrun.h"
#include "tests/support/tempdir.h"
#include "tests/support/xbasecheck.h"
#include "writerchecks.h"
#include "tests/support/journalfile.h"

namespace prizetest {
namespace {

namespace fs = std::filesystem;

std::string tables(Day& d) {
  std::string all;
  for (const std::string& p : d.prizes()) all += p + "\n";
  for (const char* t : {"TOTALES", "TOTALCAJ", "MTOTALES"})
    for (const Record& r : d.records(t)) all += std::string(t) + " " + r.at("LOTERIA") + " " + r.at("PREMIOS") + "\n";
  for (const Record& r : d.records("NGANADOR")) all += "NGANADOR " + r.at("LOTERIA") + " " + r.at("LUGAR") + " " + r.at("NUMERO") + "\n";
  for (const Record& r : d.records("BLOQUEO")) all += "BLOQUEO " + r.at("LOTERIA") + " " + r.at("NUMERO") + "\n";
  return all;
}

std::unique_ptr<Day> terminalOn(const std::string& dataDir) {
  rt::testing::HarnessOptions o;
  o.dataDir = dataDir;
  return std::make_unique<Day>(o);
}

void compute(Day& d, const std::string& lottery, const std::string& first) {
  d.enter(lottery, first, "300", "047");
  d.harness().press({rt::key::Enter, rt::key::Esc});
  d.run();
}

int computeKilledAt(const std::string& dataDir, int n) {
  try {
    auto d = terminalOn(dataDir);
    qbtest::killAtStepWrite(n, ".PRE");
    compute(*d, "AAA", "512");
    qbtest::stopKilling();
  } catch (...) {
    return 2;
  }
  return 0;
}

void snapshot(const std::string& dataDir, const std::string& to) {
  prizeswriters::copyFiles(dataDir, to,
                           {"GANADORE.DBF", "GANADOR2.NTX", "GANADOR3.NTX", "GANADOR4.NTX", "TOTALES.DBF", "TOTALES.NTX",
                            "TOTALCAJ.DBF", "TOTALCAJ.NTX", "MTOTALES.DBF", "MTOTALES.NTX", "MTOTALE2.NTX", "NGANADOR.DBF",
                            "NGANADOR.NTX", "NGANADO2.NTX"});
}

// Lotteries AAA (blocked: its block record is written) and BBB; five winning lines of AAA sold by
// terminals 1 and 2 (terminal 1 with an agency-totals record), one line of BBB.
void prepare(Day& d) {
  d.lottery("AAA", "LOTO ORIENTE", true);
  d.lottery("BBB");
  d.mode("AAA", "3");
  d.mode("BBB", "3");
  d.ticket({{"512", 1.00}, {"300", 2.00}});
  d.ticket({{"047", 1.00, "3", " ", "2"}});
  d.ticket({{"512", 0.50, "3", " ", "2"}, {"5*2", 0.10}});
  d.ticket({{"111", 1.00, "3", " ", "1", "BBB"}});
  d.received("1", "AAA", 0);
  d.s.t.areas().closeAll();
}

TEST(ComputeKilled, AComputationKilledAtEveryWriteIsWholeAfterTheRestart) {
  qbtest::TempDir scratch;
  const std::string snapshots = scratch.path() + "/snapshots";
  Day made;
  prepare(made);
  const std::string dir0 = made.harness().dataDir();
  std::string whole;
  {
    qbtest::TempDir ref;
    fs::copy(dir0, ref.path() + "/data", fs::copy_options::recursive);
    auto d = terminalOn(ref.path() + "/data");
    compute(*d, "AAA", "512");
    compute(*d, "BBB", "999");
    whole = tables(*d);
  }
  ASSERT_NE(whole.find("TOTALES AAA"), std::string::npos) << whole;
  ASSERT_NE(whole.find("NGANADOR AAA 3 47"), std::string::npos) << whole;
  ASSERT_NE(whole.find("BLOQUEO AAA 512"), std::string::npos) << whole;
  int n = 1;
  for (;; ++n) {
    ASSERT_LT(n, 400) << "the computation never ended";
    SCOPED_TRACE(n);
    qbtest::TempDir round;
    const std::string dir = round.path() + "/data";
    fs::copy(dir0, dir, fs::copy_options::recursive);
    const int code = qbtest::exitOfChild([&] { return computeKilledAt(dir, n); });
    ASSERT_TRUE(code == 0 || code == 86) << "exit " << code;

    auto again = terminalOn(dir);
    if (n % 2 == 0) {  // the start-up's recovery; odd kills are left to the next computation
      const prizes::InterruptedDraw r = prizes::recoverInterruptedComputation(again->s);
      if (r.found) { EXPECT_TRUE(r.whole); }
      if (r.found) { EXPECT_EQ(r.draw, again->today().dmy() + " AAA"); }
    }
    compute(*again, "BBB", "999");
    EXPECT_EQ(tables(*again), whole);
    EXPECT_TRUE(!qbtest::anyJournalHeld(again->s.t.names(), "*.PRE"));
    char name[16];
    std::snprintf(name, sizeof name, "/%03d", n);
    snapshot(dir, snapshots + name);
    if (code == 0) break;
  }
  EXPECT_GT(n, 20);
  prizeswriters::expectReadersAgree(scratch.path(), prizeswriters::kComputationCheck, snapshots);
}


// The start-up's recovery on a power-cut image.
int computeRestartOn(const std::string& dir, const std::string& said) {
  return prizeswriters::restartUnderNextBoot(said, [&] {
    auto d = terminalOn(dir);
    store::recoverInterruptedStore(d->s);  // as every start-up does first: every journal finished
    prizes::recoverInterruptedComputation(d->s);
    return !qbtest::anyJournalHeld(d->s.t.names(), "*.PRE") && !qbtest::anyJournalHeld(d->s.t.names(), "*.TOT");
  });
}

// What comes before the computation of AAA.
enum class Before {
  Nothing,
  // the terminal's journal file holds the cleared journal of a computation of AAA with other
  // winning numbers, made on a copy of the day before, so that the new journal is written over
  // another plan
  EarlierJournal,
  // the day totals of AAA run just before, in the same recording, on AAA's sold amounts: the
  // computation plans against the TOTALES record they appended
  DayTotals,
};

// Every power-cut image of the computation of AAA (and what comes before it) sound.
void expectEveryCutSound(Before before) {
  const bool earlier = before == Before::EarlierJournal;
  prizeswriters::CutGround ground;
  const std::string& dir = ground.dir;
  {
    Day made;
    prepare(made);
    if (before == Before::DayTotals) {
      // The sold amounts of AAA's lines, which the day totals sum.
      for (const auto& [number, amount] : {std::pair{512, 1.50}, {300, 2.00}, {47, 1.00}})
        made.add("NUM_JUGA", {"NUM_JUGA"},
                 {{"FECHA", rt::Value::date(made.today())}, {"NO_LISTA", txt("2")}, {"LOTERIA", txt("AAA")},
                  {"TIPO", txt("3")}, {"NUMERO", num(number, 0)}, {"SIGNO", txt(" ")}, {"BOLIVARES", num(amount)}});
      made.s.t.areas().closeAll();
    }
    fs::copy(made.harness().dataDir(), dir, fs::copy_options::recursive);
  }
  if (earlier) {
    qbtest::TempDir other;
    fs::copy(dir, other.path() + "/data", fs::copy_options::recursive);
    std::string journal;
    {
      auto d = terminalOn(other.path() + "/data");
      compute(*d, "AAA", "300");  // other winners: another plan, of another length
      journal = "/" + prizes::computationJournal(d->s);
    }
    fs::copy_file(other.path() + "/data" + journal, dir + journal);
    ASSERT_FALSE(qbtest::journalHeld(dir + journal));
  }
  const crashimage::Files files = crashimage::snapshot(dir);
  std::vector<crashimage::Op> ops;
  {
    auto d = terminalOn(dir);
    crashimage::Recorder rec(dir);
    if (before == Before::DayTotals) {
      ASSERT_TRUE(reports::openDayTotalTables(d->s));
      EXPECT_FALSE(reports::computeDayTotals(d->s, d->today(), "AAA").refused);
      d->s.t.areas().closeAll();
      // The day totals wrote AAA's record: the computation comes after a write of theirs.
      ASSERT_TRUE(std::any_of(rec.ops.begin(), rec.ops.end(), [](const crashimage::Op& op) {
        return op.kind == qbtest::ChangeKind::Write && op.name == "TOTALES.DBF";
      })) << "the day totals wrote nothing";
    }
    compute(*d, "AAA", "512");
    ops = std::move(rec.ops);
  }
  ASSERT_GT(ops.size(), 20u) << "the computation's changes were not seen";
  crashimage::expectEveryImageSound(files, ops, ground.scratch.path(), computeRestartOn, prizeswriters::kComputationCheck,
                                    60);
}

TEST(ComputePowerCut, AComputationCutAtAnyPointIsWholeOrAbsentAfterTheRestart) { expectEveryCutSound(Before::Nothing); }

TEST(ComputePowerCut, AComputationWrittenOverAnEarlierJournalCutAtAnyPointIsWholeOrAbsent) {
  expectEveryCutSound(Before::EarlierJournal);
}

// The day totals' records are on disk before their gate goes: a computation that journals against
// them right after finds them there after any cut.
TEST(ComputePowerCut, AComputationRightAfterTheDayTotalsCutAtAnyPointIsWholeOrAbsent) {
  expectEveryCutSound(Before::DayTotals);
}

}  // namespace
}  // namespace prizetest
