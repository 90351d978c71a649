// A cancellation killed at every single write, then restarted: the ticket is cancelled whole or not
// at all after the start-up's recovery (even kills) or the next cancellation (odd kills), whole after
// the retry, sold amounts equal to the live lines and every index agreeing with its table; checked
// with readers no code of ours wrote.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "prizes/cancelareas.h"
#include "prizes/cancelwrite.h"
#include "prizesfixture.h"
#include "runtime/fs/bootid.h"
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
    qbtest::killAtWrite(n);
    const bool done = cancelNow(*d, ser) == prizes::cancel::Outcome::Done;
    store::storeWriteHook() = nullptr;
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
  qbtest::TempDir scratch;
  const std::string snapshots = scratch.path() + "/snapshots";
  Day made;
  const double ser = prepare(made);
  const std::string before = tables(made);
  std::string whole;
  {
    qbtest::TempDir ref;
    fs::copy(made.w.harness().dataDir(), ref.path() + "/data", fs::copy_options::recursive);
    auto d = terminalOn(ref.path() + "/data");
    ASSERT_EQ(cancelNow(*d, ser), prizes::cancel::Outcome::Done);
    whole = tables(*d);
  }
  ASSERT_NE(before, whole);
  int n = 1;
  for (;; ++n) {
    ASSERT_LT(n, 300) << "the cancellation never ended";
    SCOPED_TRACE(n);
    qbtest::TempDir round;
    const std::string dir = round.path() + "/data";
    fs::copy(made.w.harness().dataDir(), dir, fs::copy_options::recursive);
    const int code = qbtest::exitOfChild([&] { return cancelKilledAt(dir, ser, n); });
    ASSERT_TRUE(code == 0 || code == 86) << "exit " << code;

    auto again = terminalOn(dir);
    char name[16];
    if (n % 2 == 0) {  // the start-up's recovery; odd kills are left to the next cancellation
      prizes::cancel::recoverInterrupted(again->w.s);
      EXPECT_FALSE(qbtest::journalHeld(dir + "/CAJA_1.ELI"));
      const std::string now = tables(*again);
      EXPECT_TRUE(now == before || now == whole) << now;
      std::snprintf(name, sizeof name, "/%03dr", n);
      snapshot(dir, snapshots + name);
    }
    const prizes::cancel::Outcome o = cancelNow(*again, ser);
    EXPECT_TRUE(o == prizes::cancel::Outcome::Done || o == prizes::cancel::Outcome::AlreadyCancelled);
    EXPECT_EQ(tables(*again), whole);
    EXPECT_FALSE(qbtest::journalHeld(dir + "/CAJA_1.ELI"));
    std::snprintf(name, sizeof name, "/%03df", n);
    snapshot(dir, snapshots + name);
    if (code == 0) break;
  }
  EXPECT_GT(n, 20);  // the cancellation has many writes, each one tried
  prizeswriters::expectReadersAgree(scratch.path(), prizeswriters::kCancelCheck, snapshots);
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
