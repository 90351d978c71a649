// A cancellation killed at every single write, then restarted: the ticket is cancelled whole or not
// at all after the start-up's recovery (even kills) or the next cancellation (odd kills), whole after
// the retry, sold amounts equal to the live lines and every index agreeing with its table; checked
// with readers no code of ours wrote.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "prizes/cancelareas.h"
#include "prizes/cancelwrite.h"
#include "killeverywrite.h"
#include "prizesfixture.h"
#include "tests/support/testdisk.h"
#include "store/journal.h"
#include "tests/support/powercutrun.h"
#include "tests/support/tempdir.h"
#include "tests/support/xbasecheck.h"
#include "writerchecks.h"
#include "tests/support/journalfile.h"

namespace prizestest {
namespace {

namespace fs = std::filesystem;

// Everything a cancellation may change, as text.
std::string tables(Day& d) {
  std::string all;
  for (const auto& [k, v] : d.sold()) all += k + "=" + v + "\n";
  for (const auto& r : d.rows("DETASERI", {"SERIAL", "LOTERIA", "TIPO", "NUMERO", "BOLIVARES", "SIGNO"})) all += r + "\n";
  for (const auto& r : d.rows("TICKELIM", {"SERIAL", "FECHA_ELIM", "HORA_ELIM", "MONTO", "VENDEDOR"})) all += r + "\n";
  for (const auto& r : d.rows("NUM_ELIM", {"FECHA", "SERIAL", "LOTERIA", "NUMERO", "MONTO"})) all += r + "\n";
  for (const auto& r : d.rows("MTOTALES", {"FECHA", "VENDEDOR", "LOTERIA", "MONTO_D", "MONTO_F"})) all += r + "\n";
  return all;
}

std::unique_ptr<Day> terminalOn(const std::string& dataDir) {
  rt::testing::HarnessOptions o;
  o.dataDir = dataDir;
  auto d = std::make_unique<Day>(o);
  d->w.s.g.nven = "1";
  return d;
}

prizes::cancel::Outcome cancelNow(Day& d, double ser) {
  EXPECT_TRUE(prizes::cancel::openTables(d.w.s));
  const prizes::cancel::Outcome o = prizes::cancel::cancelTicket(d.w.s, ser).outcome;
  d.w.s.t.areas().closeAll();
  return o;
}

// The child: cancels ticket `ser` and is killed at its `n`-th write. Exit 86 when killed, 0 when
// the cancellation ended first.
int cancelKilledAt(const std::string& dataDir, double ser, int n) {
  try {
    auto d = terminalOn(dataDir);
    qbtest::killAtStepWrite(n, ".ELI");
    const bool done = cancelNow(*d, ser) == prizes::cancel::Outcome::Done;
    qbtest::stopKilling();
    return done ? 0 : 3;
  } catch (...) {
    return 2;
  }
}

void snapshot(const std::string& dataDir, const std::string& to) {
  prizeswriters::copyFiles(dataDir, to,
                           {"DETASERI.DBF", "NUM_JUGA.DBF", "TICKELIM.DBF", "NUM_ELIM.DBF", "MTOTALES.DBF", "DETASERI.NTX",
                            "DETAVEND.NTX", "NUM_JUGA.NTX", "TICKELIM.NTX", "NUM_ELIM.NTX", "MTOTALES.NTX", "MTOTALE2.NTX"});
}

// A ticket of AAA 418, a run AAA 88* and BBB 418, the only sale of its terminal's day (its agency
// totals equal to it), among tickets of other terminals.
double prepare(Day& d) {
  d.standardDay();
  d.sell({{"AAA", "3", "418", 2.0}, {"AAA", "3", "885", 1.0}}, "2");
  const double ser = d.sell({{"AAA", "3", "418", 1.0}, {"AAA", "3", "88*", 0.10}, {"BBB", "3", "418", 1.0}});
  d.sell({{"BBB", "3", "418", 0.5}}, "3");
  d.w.add("MTOTALES", {"MTOTALES", "MTOTALE2"},
          {{"FECHA", rt::Value::date(Day::base())}, {"VENDEDOR", txt("1")}, {"LOTERIA", txt("BBB")},
           {"MONTO_D", num(2.0)}, {"MONTO_F", num(1.0)}});
  d.w.s.t.areas().closeAll();
  return ser;
}

TEST(CancelKilled, ACancellationKilledAtEveryWriteIsWholeOrAbsentAfterTheRestart) {
  Day made;
  const double ser = prepare(made);
  const prizeswriters::KilledStep cancellation{
      "CAJA_1.ELI", 300, true, prizeswriters::kCancelCheck, terminalOn, tables,
      [](Day& d, double ser) { return cancelNow(d, ser) == prizes::cancel::Outcome::Done; }, cancelKilledAt,
      [](Day& d, double, bool, const std::string&) { prizes::cancel::recoverInterrupted(d.w.s); },
      [](Day& d, double ser) {
        const prizes::cancel::Outcome o = cancelNow(d, ser);
        EXPECT_TRUE(o == prizes::cancel::Outcome::Done || o == prizes::cancel::Outcome::AlreadyCancelled);
      },
      snapshot};
  int n = 0;
  ASSERT_NO_FATAL_FAILURE(prizeswriters::killAtEveryWrite(cancellation, made, ser, n));
  EXPECT_GT(n, 20);  // the cancellation has many writes, each one tried
}

// The start-up's recovery on a power-cut image.
int cancelRestartOn(const std::string& dir, const std::string& said) {
  return prizeswriters::restartUnderNextBoot(said, [&] {
    auto d = terminalOn(dir);
    prizes::cancel::recoverInterrupted(d->w.s);
    return !qbtest::journalHeld(dir + "/CAJA_1.ELI");
  });
}

TEST(CancelPowerCut, ACancellationCutAtAnyPointIsWholeOrAbsentAfterTheRestart) {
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
    ASSERT_TRUE(prizes::cancel::openTables(d->w.s));
    crashimage::Recorder rec(dir);
    ASSERT_EQ(prizes::cancel::cancelTicket(d->w.s, ser).outcome, prizes::cancel::Outcome::Done);
    d->w.s.t.areas().closeAll();
    ops = std::move(rec.ops);
  }
  ASSERT_GT(ops.size(), 20u) << "the cancellation's changes were not seen";
  crashimage::expectEveryImageSound(before, ops, ground.scratch.path(), cancelRestartOn, prizeswriters::kCancelCheck,
                                    60);
}

}  // namespace
}  // namespace prizestest
