// A step of the prizes (a payment, a cancellation) killed at every single write in turn, then
// restarted: the step is whole or absent after the start-up's recovery (even kills) or after the
// next run of the step (odd kills), whole after that run, and every index agrees with its table,
// checked with readers no code of ours wrote. What the payment and cancellation kill tests share;
// each gives what differs as a KilledStep.
#pragma once
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "prizesfixture.h"
#include "tests/support/journalfile.h"
#include "tests/support/killedchild.h"
#include "tests/support/tempdir.h"
#include "writerchecks.h"

namespace prizeswriters {

using prizestest::Day;

// What differs between the steps killed.
struct KilledStep {
  const char* journal;       // the step's journal in the data directory, e.g. "CAJA_1.PAG"
  int mostWrites;            // a step with as many writes never ends
  bool journalClearChecked;  // the journal is checked clear after the recovery and after the next run
  const char* readersCheck;  // the independent table check of the snapshots
  std::function<std::unique_ptr<Day>(const std::string& dataDir)> terminalOn;
  std::function<std::string(Day&)> tables;  // everything the step may change, as text
  // The step on ticket `ser` run to its end; true when it ended as it should.
  std::function<bool(Day&, double ser)> runWhole;
  // The child: the step on ticket `ser` killed at its `n`-th write. Exit kKilledExit when killed,
  // 0 when the step ended first.
  std::function<int(const std::string& dataDir, double ser, int n)> killedAt;
  // The start-up's recovery; `held` whether the journal was held before it, `whole` the tables of
  // the whole step (for what the recovery offers).
  std::function<void(Day&, double ser, bool held, const std::string& whole)> recover;
  // The next run of the step on the restarted terminal, with its own checks.
  std::function<void(Day&, double ser)> runAgain;
  // The step's tables and indexes of `dataDir` copied into the new directory `to`.
  std::function<void(const std::string& dataDir, const std::string& to)> snapshot;
};

// Kills `step` on ticket `ser` of the day `made` at its 1st, 2nd, … write until it ends before
// the kill, each time on a copy of `made`'s data directory; `n` ends as the write it ended before.
inline void killAtEveryWrite(const KilledStep& step, Day& made, double ser, int& n) {
  namespace fs = std::filesystem;
  qbtest::TempDir scratch;
  const std::string snapshots = scratch.path() + "/snapshots";
  const std::string before = step.tables(made);
  std::string whole;
  {
    qbtest::TempDir ref;
    fs::copy(made.w.harness().dataDir(), ref.path() + "/data", fs::copy_options::recursive);
    auto d = step.terminalOn(ref.path() + "/data");
    ASSERT_TRUE(step.runWhole(*d, ser));
    whole = step.tables(*d);
  }
  ASSERT_NE(before, whole);
  for (n = 1;; ++n) {
    ASSERT_LT(n, step.mostWrites) << "the step never ended";
    SCOPED_TRACE(n);
    qbtest::TempDir round;
    const std::string dir = round.path() + "/data";
    const std::string journal = dir + "/" + step.journal;
    fs::copy(made.w.harness().dataDir(), dir, fs::copy_options::recursive);
    const int code = qbtest::exitOfChild([&] { return step.killedAt(dir, ser, n); });
    ASSERT_TRUE(code == 0 || code == qbtest::kKilledExit) << "exit " << code;

    auto again = step.terminalOn(dir);
    char name[16];
    const bool held = qbtest::journalHeld(journal);
    if (n % 2 == 0) {  // the start-up's recovery; odd kills are left to the next run of the step
      step.recover(*again, ser, held, whole);
      if (step.journalClearChecked) {
        EXPECT_FALSE(qbtest::journalHeld(journal));
      }
      const std::string now = step.tables(*again);
      EXPECT_TRUE(now == before || now == whole) << now;
      std::snprintf(name, sizeof name, "/%03dr", n);
      step.snapshot(dir, snapshots + name);
    }
    step.runAgain(*again, ser);
    EXPECT_EQ(step.tables(*again), whole);
    if (step.journalClearChecked) {
      EXPECT_FALSE(qbtest::journalHeld(journal));
    }
    std::snprintf(name, sizeof name, "/%03df", n);
    step.snapshot(dir, snapshots + name);
    if (code == 0) break;
  }
  expectReadersAgree(scratch.path(), step.readersCheck, snapshots);
}

}  // namespace prizeswriters
