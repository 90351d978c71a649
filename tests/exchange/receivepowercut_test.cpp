// A diskette receipt cut by a power failure after any of its changes: every disk image such a cut
// may leave (tables and the diskette drive) restarted as a new boot, then read by readers no code
// of ours wrote: each file received whole (its lines under the serial its register line gives, the
// file gone from the drive) or not at all (no lines, the file still there), sold amounts equal to
// the lines, the indexes in agreement with their tables.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "exchange/receive.h"
#include "exchange/register.h"
#include "receivefixture.h"
#include "tests/support/testdisk.h"
#include "tests/support/powercutrun.h"
#include "tests/support/journalfile.h"

namespace exchangetest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStoreBoot = "boot-of-the-receipt";
constexpr const char* kNextBoot = "boot-after-the-cut";

// Per image: the agencies of ../expect (agency, lines when received) each received once with its
// lines or not at all, the own ticket (serial 1, one line) kept, serials unique, NUM_JUGA equal
// to the lines.
const char* const kReceiptImageCheck = R"PY(
import sys, os, collections
from dbfread import DBF
top = sys.argv[1]
want = dict((l.split()[0], int(l.split()[1])) for l in open(os.path.join(top, '..', 'expect')) if l.strip())
files = {a: 'AT%sV__.DBF' % a for a in want}
problems = []
for sub in sorted(os.listdir(top)):
  d = os.path.join(top, sub)
  try:
    for f in sorted(os.listdir(d)):
      if f.upper().endswith('.DBF'): list(DBF(os.path.join(d, f), load=True, encoding='cp437'))
    def rows(name): return list(DBF(os.path.join(d, name + '.DBF'), load=True, encoding='cp437'))
    drive = set(os.listdir(os.path.join(d, 'A'))) if os.path.isdir(os.path.join(d, 'A')) else set()
    reg = []
    if os.path.exists(d + '/DISCOREC.TXT'):
      reg = [l for l in open(d + '/DISCOREC.TXT').read().split('\n') if l.strip()]
    registered = collections.Counter(l[8:11] for l in reg)
    serialOf = {l[8:11]: int(l.split()[-1]) for l in reg}
    serials = [r['SERIAL'] for r in rows('SERIALES')]
    if None in serials: problems.append(sub + ': a blank record in SERIALES'); serials = [s for s in serials if s is not None]
    serials = [int(s) for s in serials]
    if len(set(serials)) != len(serials): problems.append(sub + ': a serial twice %r' % serials)
    if set(serials) != {1} | set(serialOf.values()): problems.append(sub + ': tickets %r register %r' % (serials, reg))
    by = collections.defaultdict(list)
    for r in rows('DETASERI'):
      if r['SERIAL'] is None: problems.append(sub + ': a blank record in DETASERI'); continue
      by[(r['VENDEDOR'] or '').strip()].append(int(r['SERIAL']))
    if by.get('1') != [1]: problems.append(sub + ': own ticket lines %r' % by.get('1'))
    for ag, n in want.items():
      got = by.get(ag, [])
      if registered[ag] > 1: problems.append(sub + ': %s registered twice' % ag)
      if registered[ag]:
        if len(got) != n or set(got) - {serialOf[ag]}: problems.append(sub + ': %s lines %r' % (ag, got))
        if files[ag] in drive: problems.append(sub + ': %s received and still on the drive' % ag)
      else:
        if got: problems.append(sub + ': %s has lines %r but no register line' % (ag, got))
        if files[ag] not in drive: problems.append(sub + ': %s erased but not received' % ag)
    sums = collections.Counter()
    for r in rows('DETASERI'):
      if r['SERIAL'] is not None: sums[(r['LOTERIA'], r['TIPO'], int(r['NUMERO']))] += round(r['BOLIVARES'] * 100)
    sold = collections.Counter()
    for r in rows('NUM_JUGA'):
      if not (r['LOTERIA'] or '').strip() or r['NUMERO'] is None: problems.append(sub + ': a blank record in NUM_JUGA'); continue
      sold[(r['LOTERIA'], r['TIPO'], int(r['NUMERO']))] += round(r['BOLIVARES'] * 100)
    if dict(sums) != dict(sold): problems.append(sub + ': sold %r lines %r' % (dict(sold), dict(sums)))
  except Exception as e:
    problems.append(sub + ': unreadable: %r' % e)
print('\n'.join(problems) if problems else 'OK')
)PY";

// A terminal of agency 002 on `dataDir` with drive A: on `driveDir`.
std::unique_ptr<ReceiveFixture> terminalOn(const std::string& dataDir, const std::string& driveDir) {
  rt::testing::HarnessOptions o;
  o.dataDir = dataDir;
  auto f = std::make_unique<ReceiveFixture>(o);
  f->s.t.names().mapDrive('A', driveDir);
  return f;
}

// The start-up's receipt recovery on an image whose drive A: is its subdirectory A.
int restartOn(const std::string& dir, const std::string& said) {
  try {
    auto f = terminalOn(dir, dir + "/A");
    qbtest::disk().boot = kNextBoot;
    exchange::registerExchange(f->s.reg);
    if (!f->s.reg.runProcedure(f->s, "RECUPERA_RECIBO")) return 5;
    return qbtest::journalHeld(dir + "/DISCOREC.JRN") ? 4 : 0;
  } catch (const std::exception& e) {
    std::ofstream(said) << e.what();
    return 5;
  }
}

TEST(ReceivePowerCut, AReceiptCutAtAnyPointStoresEachFileWholeOrNotAtAllAfterTheRestart) {
  qbtest::disk().boot = kStoreBoot;
  struct BootBack {
    ~BootBack() { qbtest::disk().boot.reset(); }
  } bootBack;
  qbtest::TempDir scratch;
  const std::string dir = scratch.path() + "/data", drive = scratch.path() + "/drive";
  {
    // Agency 002's tables with one ticket of its own (serial 1, one line, sold) and a diskette with
    // the files of agencies 001 (a number twice, one sold here already) and 003.
    ReceiveFixture made;
    const std::string madeDrive = made.mapDrive('A').path();
    made.buildReceivingIndexes();
    made.lottery("V  ", "VALENCIA      \xb3");
    made.add("SERIALES", {{"SERIAL", N(1)}, {"FECHA", rt::Value::date(kDay)}, {"HORA", T("08:00:00AM")}});
    made.add("DETASERI", {{"SERIAL", N(1)}, {"FECHA", rt::Value::date(kDay)}, {"NO_LISTA", T("2")},
                          {"LOTERIA", T("V  ")}, {"TIPO", T("2")}, {"NUMERO", T("05")}, {"BOLIVARES", N(1, 2)},
                          {"VENDEDOR", T("1")}, {"SIGNO", T(" ")}});
    made.sold("V  ", "2", 5, " ", 1.00);
    made.buildReceivingIndexes();
    made.soundFile("A:\\AT001V__.DBF", 1, "V  ", {{2, 5, 1.50}, {3, 123, 0.25}, {2, 5, 0.50}});
    made.soundFile("A:\\AT003V__.DBF", 3, "V  ", {{3, 123, 0.75}});
    made.s.t.areas().closeAll();
    fs::copy(made.h.dataDir(), dir, fs::copy_options::recursive);
    fs::copy(madeDrive, drive, fs::copy_options::recursive);
  }
  const crashimage::Files before = crashimage::snapshot(drive, "A/", crashimage::snapshot(dir));
  std::vector<crashimage::Op> ops;
  std::map<std::string, int> lines;  // per agency, its lines once received
  {
    auto f = terminalOn(dir, drive);
    {
      crashimage::Recorder rec(dir, {{drive, "A/"}});
      for (int k = 0; k < 12; ++k) f->h.press(rt::key::Enter);
      f->runUntilWait([&] { exchange::receiveSales(f->s); });
      ops = std::move(rec.ops);
    }
    f->s.t.areas().closeAll();
    rt::WorkArea a(f->s.t.names());
    ASSERT_TRUE(a.open("DETASERI", rt::OpenMode::Shared));
    for (a.goTop(); !a.eof(); a.skip()) lines[a.field("VENDEDOR").asText()] += 1;
  }
  ASSERT_EQ(lines.count("001") + lines.count("003"), 2u) << "the receipt stored nothing";
  ASSERT_GT(ops.size(), 20u) << "the receipt's changes were not seen";
  std::ofstream(scratch.path() + "/expect") << "001 " << lines["001"] << "\n003 " << lines["003"] << "\n";

  crashimage::expectEveryImageSound(before, ops, scratch.path(), restartOn, kReceiptImageCheck, 70);
}

}  // namespace
}  // namespace exchangetest
