// What the cancellation, payment and prize-computation kill and power-cut tests share: the snapshots
// and their independent readers, the boot identities and ground of a cut, and the independent table checks
// (python3-dbfread), each of which reads every subdirectory of its argument and prints "OK" or one
// problem a line, each starting with its directory.
#pragma once
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/testdisk.h"
#include "tests/support/crashimage.h"
#include "tests/support/killedchild.h"
#include "tests/support/tempdir.h"
#include "tests/support/xbasecheck.h"

namespace prizeswriters {

// The files `files` of `dataDir` that exist, copied into the new directory `to`.
inline void copyFiles(const std::string& dataDir, const std::string& to, std::initializer_list<const char*> files) {
  std::filesystem::create_directories(to);
  for (const char* f : files)
    if (std::filesystem::exists(dataDir + "/" + f)) std::filesystem::copy_file(dataDir + "/" + f, to + "/" + f);
}

// The independent readers over every snapshot: `tableCheck` (python3-dbfread) and the index check.
inline void expectReadersAgree(const std::string& scratch, const char* tableCheck, const std::string& snapshots) {
  if (!qbtest::haveProgram("/usr/bin/python3") || !qbtest::haveProgram("/usr/bin/perl"))
    GTEST_SKIP() << "/usr/bin/python3 or /usr/bin/perl missing: the independent readers did not run";
  EXPECT_EQ(qbtest::runCheckScript("/usr/bin/python3", scratch, tableCheck, snapshots), "OK\n");
  const std::string indexes = qbtest::runCheckScript("/usr/bin/perl", scratch, qbtest::kIndexCheck, snapshots);
  EXPECT_EQ(indexes.rfind("OK ", 0), 0u) << indexes;
}

// The restart of a power-cut image under the next boot: `recover` runs the start-up's recovery and
// tells whether the journal is gone. 0 when it is, 4 when it is still there, 5 when the recovery
// threw (what it said written to `said`).
inline int restartUnderNextBoot(const std::string& said, const std::function<bool()>& recover);

// The boot identities of a power-cut test: the step's, and the restart's.
inline constexpr const char* kStepBoot = "boot-of-the-step";
inline constexpr const char* kNextBoot = "boot-after-the-cut";

inline int restartUnderNextBoot(const std::string& said, const std::function<bool()>& recover) {
  try {
    qbtest::disk().boot = kNextBoot;
    return recover() ? 0 : 4;
  } catch (const std::exception& e) {
    std::ofstream(said) << e.what();
    return 5;
  }
}

// The step's boot identity for the rest of a test.
struct StepBoot {
  StepBoot() { qbtest::disk().boot = kStepBoot; }
  ~StepBoot() { qbtest::disk().boot.reset(); }
  StepBoot(const StepBoot&) = delete;
  StepBoot& operator=(const StepBoot&) = delete;
};

// A power-cut test's ground: the step's boot identity and the scratch directory whose data/ the step
// runs on.
struct CutGround {
  StepBoot boot;
  qbtest::TempDir scratch;
  const std::string dir = scratch.path() + "/data";
};

// Per snapshot: the live sold amounts equal what the live lines cover; a ticket with a cancellation
// record has no live line, its NUM_ELIM lines add up to its MONTO (a run ten times) and no other
// ticket has NUM_ELIM lines; no blank live record anywhere.
inline const char* const kCancelCheck = R"PY(
import sys, os, collections
from dbfread import DBF
problems = []
for d in sorted(os.path.join(sys.argv[1], x) for x in os.listdir(sys.argv[1])):
  try:
    def rows(name):
      return [r for r in DBF(d + '/' + name + '.DBF', load=True)]
    def cents(v): return round((v or 0) * 100)
    covered = collections.Counter()
    live = collections.Counter()
    for r in rows('DETASERI'):
      live[int(r['SERIAL'])] += 1
      n = r['NUMERO'].strip()
      nums = [int(n.replace('*', str(k))) for k in range(10)] if '*' in n else [int(n)]
      for x in nums: covered[(r['LOTERIA'], r['TIPO'], x, r['SIGNO'])] += cents(r['BOLIVARES'])
    sold = collections.Counter()
    for r in rows('NUM_JUGA'):
      if not (r['LOTERIA'] or '').strip(): problems.append(d + ': blank sold record'); continue
      sold[(r['LOTERIA'], r['TIPO'], int(r['NUMERO']), r['SIGNO'])] += cents(r['BOLIVARES'])
    sold = {k: v for k, v in sold.items() if v}
    if sold != dict(covered): problems.append(d + ': sold %r lines %r' % (sold, dict(covered)))
    elim = collections.Counter()
    for r in rows('NUM_ELIM'):
      if not (r['LOTERIA'] or '').strip(): problems.append(d + ': blank NUM_ELIM record'); continue
      elim[int(r['SERIAL'])] += cents(r['MONTO']) * (10 if '*' in r['NUMERO'] else 1)
    tick = {}
    for r in rows('TICKELIM'):
      if not r['SERIAL']: problems.append(d + ': blank TICKELIM record'); continue
      if int(r['SERIAL']) in tick: problems.append(d + ': cancelled twice')
      tick[int(r['SERIAL'])] = cents(r['MONTO'])
    if tick != dict(elim): problems.append(d + ': TICKELIM %r NUM_ELIM %r' % (tick, dict(elim)))
    for s in tick:
      if live[s]: problems.append(d + ': ticket %d cancelled with %d live lines' % (s, live[s]))
  except Exception as e:
    problems.append(d + ': unreadable: %r' % e)
print('\n'.join(problems) if problems else 'OK')
)PY";

// Per snapshot: the prizes of ticket 2 all paid (with a payment date, time and terminal) or all
// unpaid; no other prize paid; no blank live record.
inline const char* const kPaymentCheck = R"PY(
import sys, os
from dbfread import DBF
problems = []
for d in sorted(os.path.join(sys.argv[1], x) for x in os.listdir(sys.argv[1])):
  try:
    paid = set()
    for r in DBF(d + '/GANADORE.DBF', load=True):
      if not r['SERIAL']: problems.append(d + ': blank prize record'); continue
      if r['SERIAL'] != 2:
        if r['PAGADO']: problems.append(d + ': ticket %d paid' % r['SERIAL'])
        continue
      paid.add(bool(r['PAGADO']) and r['FECHA_PAGO'] is not None and (r['PAGADO_POR'] or '').strip() == '1')
    if len(paid) != 1: problems.append(d + ': ticket 2 paid in part %r' % paid)
  except Exception as e:
    problems.append(d + ': unreadable: %r' % e)
print('\n'.join(problems) if problems else 'OK')
)PY";

// Per snapshot: the live prizes, the day totals' and the terminal totals' PREMIOS add up to the
// same amount, with at most one day-totals record (one mode); the draw of AAA entered (its three
// winning numbers) exactly when it has prizes; no blank live record.
inline const char* const kComputationCheck = R"PY(
import sys, os
from dbfread import DBF
problems = []
for d in sorted(os.path.join(sys.argv[1], x) for x in os.listdir(sys.argv[1])):
  try:
    def total(name, field):
      t = 0
      for r in DBF(d + '/' + name + '.DBF', load=True):
        if not (r['LOTERIA'] or '').strip(): problems.append(d + ': blank %s record' % name); continue
        t += round((r[field] or 0) * 100)
      return t
    prizes, days, terminals = total('GANADORE', 'MONTO_PAGA'), total('TOTALES', 'PREMIOS'), total('TOTALCAJ', 'PREMIOS')
    if not (prizes == days == terminals): problems.append(d + ': prizes %d day totals %d terminal totals %d' % (prizes, days, terminals))
    if len(list(DBF(d + '/TOTALES.DBF'))) > 1: problems.append(d + ': day totals records')
    if os.path.exists(d + '/NGANADOR.DBF'):
      numbers = [r for r in DBF(d + '/NGANADOR.DBF', load=True) if r['LOTERIA'] == 'AAA']
      won = sum(round((r['MONTO_PAGA'] or 0) * 100) for r in DBF(d + '/GANADORE.DBF', load=True) if r['LOTERIA'] == 'AAA')
      if len(numbers) != (3 if won else 0): problems.append(d + ': %d winning numbers, prizes %d' % (len(numbers), won))
  except Exception as e:
    problems.append(d + ': unreadable: %r' % e)
print('\n'.join(problems) if problems else 'OK')
)PY";

}  // namespace prizeswriters
