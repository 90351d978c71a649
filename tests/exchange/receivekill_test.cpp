// A receipt of a diskette killed at every single write, then restarted and retried: every file is
// received once or not at all after the restart and exactly once after the retry, the sold amounts
// equal the lines, serials are unique, the indexes agree with the tables and a file leaves the
// drive only once received; checked with readers no code of ours wrote.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "exchange/receive.h"
#include "exchange/register.h"
#include "receivefixture.h"
#include "tests/support/testdisk.h"
#include "store/journal.h"
#include "tests/support/killedchild.h"
#include "tests/support/xbasecheck.h"
#include "tests/support/journalfile.h"

namespace exchangetest {
namespace {

namespace fs = std::filesystem;

// The independent table reader (python3-dbfread) over every snapshot: per sending agency its lines
// all under the one serial the register gives, as many as its file has, or none and the file still
// on the drive; no ticket but the own one and the registered ones; NUM_JUGA equal to its lines.
const char* const kReceiptCheck = R"PY(
import sys, os, collections
from dbfread import DBF
want = {'001': 3, '003': 1, '004': 0}
names = {'001': 'AT001V__.DBF', '003': 'AT003V__.DBF', '004': 'AT004V__.DBF'}
problems = []
for d in sorted(os.path.join(sys.argv[1], x) for x in os.listdir(sys.argv[1])):
  def rows(name):
    return list(DBF(d + '/' + name + '.DBF', load=True))
  stage = open(d + '/STAGE').read().strip()
  drive = set(open(d + '/DRIVE').read().split())
  reg = []
  if os.path.exists(d + '/DISCOREC.TXT'):
    reg = [l for l in open(d + '/DISCOREC.TXT').read().split('\n') if l]
  registered = collections.Counter(l[8:11] for l in reg)
  serialOf = {l[8:11]: int(l.split()[-1]) for l in reg}
  serials = [int(r['SERIAL'] or 0) for r in rows('SERIALES')]
  if len(set(serials)) != len(serials): problems.append(d + ': serial twice: %r' % serials)
  if set(serials) != {1} | set(serialOf.values()): problems.append(d + ': tickets %r register %r' % (serials, reg))
  by = collections.defaultdict(list)
  for r in rows('DETASERI'): by[(r['VENDEDOR'] or '').strip()].append(int(r['SERIAL'] or 0))
  if by.get('1') != [1]: problems.append(d + ': own ticket lines %r' % by.get('1'))
  for ag, n in want.items():
    got = by.get(ag, [])
    if registered[ag] > 1: problems.append(d + ': %s registered twice' % ag)
    if registered[ag]:
      if len(got) != n or set(got) - {serialOf[ag]}: problems.append(d + ': %s lines %r' % (ag, got))
      if names[ag] in drive: problems.append(d + ': %s received and still on the drive' % ag)
    else:
      if got: problems.append(d + ': %s has lines %r but no register line' % (ag, got))
      if names[ag] not in drive: problems.append(d + ': %s erased but not received' % ag)
      if stage == 'final': problems.append(d + ': %s not received after the retry' % ag)
  sums = collections.Counter()
  for r in rows('DETASERI'):
    sums[(r['LOTERIA'], r['TIPO'], int(r['NUMERO']))] += round(r['BOLIVARES'] * 100)
  sold = collections.Counter()
  for r in rows('NUM_JUGA'):
    if r['LOTERIA'] is None or r['LOTERIA'].strip() == '': problems.append(d + ': blank sold record'); continue
    sold[(r['LOTERIA'], r['TIPO'], int(r['NUMERO']))] += round(r['BOLIVARES'] * 100)
  sums = {k: v for k, v in sums.items()}
  if sums != {k: v for k, v in sold.items()}: problems.append(d + ': sold %r lines %r' % (dict(sold), sums))
print('\n'.join(problems) if problems else 'OK')
)PY";

// Agency 002's tables with one ticket of its own (serial 1, terminal 5 of V for 1.00) and a
// diskette holding three files of lottery V: agency 001's with three stored numbers (one of them
// twice, one already sold here) and a mode 4, agency 003's with one, agency 004's holding only its
// summary.
void prepare(ReceiveFixture& f) {
  f.buildReceivingIndexes();
  f.lottery("V  ", "VALENCIA      \xb3");
  f.add("SERIALES", {{"SERIAL", N(1)}, {"FECHA", rt::Value::date(kDay)}, {"HORA", T("08:00:00AM")}});
  f.add("DETASERI", {{"SERIAL", N(1)},
                     {"FECHA", rt::Value::date(kDay)},
                     {"NO_LISTA", T("2")},
                     {"LOTERIA", T("V  ")},
                     {"TIPO", T("2")},
                     {"NUMERO", T("05")},
                     {"BOLIVARES", N(1, 2)},
                     {"VENDEDOR", T("1")},
                     {"SIGNO", T(" ")}});
  f.sold("V  ", "2", 5, " ", 1.00);
  f.buildReceivingIndexes();  // every index over the records put in
  f.soundFile("A:\\AT001V__.DBF", 1, "V  ", {{2, 5, 1.50}, {3, 123, 0.25}, {4, 7, 1.00}, {2, 5, 0.50}});
  f.soundFile("A:\\AT003V__.DBF", 3, "V  ", {{3, 123, 0.75}});
  f.soundFile("A:\\AT004V__.DBF", 4, "V  ", {});
}

// A terminal of agency 002 on `dataDir` with drive A: on `driveDir`.
std::unique_ptr<ReceiveFixture> terminalOn(const std::string& dataDir, const std::string& driveDir) {
  rt::testing::HarnessOptions o;
  o.dataDir = dataDir;
  auto f = std::make_unique<ReceiveFixture>(o);
  f->s.t.names().mapDrive('A', driveDir);
  return f;
}

void receiveAll(ReceiveFixture& f) {
  for (int k = 0; k < 12; ++k) f.h.press(rt::key::Enter);
  f.runUntilWait([&] { exchange::receiveSales(f.s); });
}

// The child: receives the diskette and is killed at its `n`-th write. Exit 86 when killed, 0
// when the receipt ended first.
int receiveKilledAt(const std::string& dataDir, const std::string& driveDir, int n) {
  try {
    auto f = terminalOn(dataDir, driveDir);
    qbtest::killAtStepWrite(n, "DISCOREC.JRN");
    receiveAll(*f);
    qbtest::stopKilling();
  } catch (...) {
    return 2;
  }
  return 0;
}

void snapshot(const std::string& dataDir, const std::string& driveDir, const std::string& to, const char* stage) {
  fs::create_directories(to);
  for (const char* f : {"SERIALES.DBF", "DETASERI.DBF", "NUM_JUGA.DBF", "SERIALES.NTX", "FECHA.NTX", "DETASERI.NTX",
                        "DETAVEND.NTX", "NUM_JUGA.NTX", "DISCOREC.TXT"})
    if (fs::exists(dataDir + "/" + f)) fs::copy_file(dataDir + "/" + f, to + "/" + f);
  std::ofstream(to + "/STAGE") << stage << "\n";
  std::ofstream drive(to + "/DRIVE");
  for (const auto& e : fs::directory_iterator(driveDir)) drive << e.path().filename().string() << "\n";
}

// The records of `table` not marked deleted.
size_t liveRecords(const rt::fs::Names& names, const std::string& table) {
  rt::WorkArea a(names);
  EXPECT_TRUE(a.open(table, rt::OpenMode::Shared)) << table;
  size_t n = 0;
  for (a.goTop(); !a.eof(); a.skip()) ++n;
  return n;
}

TEST(ReceiveKilled, AReceiptKilledAtEveryWriteStoresEachFileOnceAfterTheRetry) {
  qbtest::TempDir scratch;
  const std::string snapshots = scratch.path() + "/snapshots";
  // The tables and the diskette made once; each kill starts from a copy of both.
  ReceiveFixture made;
  const std::string madeDrive = made.mapDrive('A').path();
  prepare(made);
  made.s.t.areas().closeAll();
  int n = 1;
  for (;; ++n) {
    ASSERT_LT(n, 400) << "the receipt never ended";
    SCOPED_TRACE(n);
    const KillRound round(made.h.dataDir(), madeDrive);
    const std::string& dir = round.dir;
    const std::string& driveDir = round.driveDir;
    const int code = qbtest::exitOfChild([&] { return receiveKilledAt(dir, driveDir, n); });
    ASSERT_TRUE(code == 0 || code == 86) << "exit " << code;

    char name[16];
    auto again = terminalOn(dir, driveDir);
    if (n % 2 == 0) {  // the restart of the killed terminal; odd kills are left to the next receipt
      exchange::registerExchange(again->s.reg);  // start-up runs the recovery by this name
      EXPECT_TRUE(again->s.reg.runProcedure(again->s, "RECUPERA_RECIBO"));
      EXPECT_FALSE(qbtest::journalHeld(dir + "/DISCOREC.JRN"));
      std::snprintf(name, sizeof name, "/%03dr", n);
      snapshot(dir, driveDir, snapshots + name, "recovered");
    }
    receiveAll(*again);
    std::snprintf(name, sizeof name, "/%03df", n);
    snapshot(dir, driveDir, snapshots + name, "final");
    EXPECT_FALSE(qbtest::journalHeld(dir + "/DISCOREC.JRN"));
    EXPECT_TRUE(rt::fs::list(again->s.t.names(), "RECI????.DBF").empty());
    EXPECT_TRUE(rt::fs::list(again->s.t.names(), "A:\\AT??????.DBF").empty());
    EXPECT_EQ(liveRecords(again->s.t.names(), "SERIALES"), 4u);
    EXPECT_EQ(liveRecords(again->s.t.names(), "DETASERI"), 5u);
    if (code == 0) break;
  }
  EXPECT_GT(n, 30);  // the receipt has many writes, each one tried
  if (!qbtest::haveProgram("/usr/bin/python3") || !qbtest::haveProgram("/usr/bin/perl"))
    GTEST_SKIP() << "/usr/bin/python3 or /usr/bin/perl missing: the independent readers did not run";
  EXPECT_EQ(qbtest::runCheckScript("/usr/bin/python3", scratch.path(), kReceiptCheck, snapshots), "OK\n");
  const std::string indexes = qbtest::runCheckScript("/usr/bin/perl", scratch.path(), qbtest::kIndexCheck, snapshots);
  EXPECT_EQ(indexes.rfind("OK ", 0), 0u) << indexes;
  EXPECT_GT(std::atoi(indexes.c_str() + 3), 500) << indexes;
}

// The child: receives the diskette and stops at the first line of its first ticket, its journal
// written (its plan, the ticket record appended, a line appended). Exit 86.
int receiveCutInTheFirstTicket(const std::string& dataDir, const std::string& driveDir) {
  try {
    auto f = terminalOn(dataDir, driveDir);
    qbtest::killWhen([&](const qbtest::FileChange& c) {
      return qbtest::changes(c, "DETASERI.DBF") && qbtest::journalHeld(dataDir + "/DISCOREC.JRN");
    });
    receiveAll(*f);
  } catch (...) {
    return 2;
  }
  return 0;
}

void overwrite(const std::string& file, uint64_t offset, uint64_t length, char byte) {
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(offset));
  const std::string bytes(length, byte);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A receipt cut while the machine went down (its journal names another boot, index pages torn, a
// stale index journal): the start-up builds the sales indexes again before finishing the receipt,
// and the retry receives the rest; tables and indexes agree.
TEST(ReceiveKilled, AReceiptCutUnderAnotherBootHasItsIndexesBuiltAgain) {
  qbtest::TempDir scratch;
  ReceiveFixture made;
  const std::string driveDir = made.mapDrive('A').path();
  prepare(made);
  made.s.t.areas().closeAll();
  const std::string dir = made.h.dataDir();
  ASSERT_EQ(qbtest::exitOfChild([&] { return receiveCutInTheFirstTicket(dir, driveDir); }), 86);
  ASSERT_TRUE(qbtest::journalHeld(dir + "/DISCOREC.JRN"));
  for (const char* ntx : {"NUM_JUGA.NTX", "DETAVEND.NTX", "SERIALES.NTX", "FECHA.NTX", "DETASERI.NTX"})
    overwrite(dir + "/" + ntx, 1024, fs::file_size(dir + "/" + ntx) - 1024, '\xff');
  std::ofstream(dir + "/DETASERI.NTJ") << "not a journal";

  auto again = terminalOn(dir, driveDir);
  exchange::registerExchange(again->s.reg);
  qbtest::disk().boot = "another-boot";
  EXPECT_TRUE(again->s.reg.runProcedure(again->s, "RECUPERA_RECIBO"));
  qbtest::disk().boot.reset();
  EXPECT_FALSE(qbtest::journalHeld(dir + "/DISCOREC.JRN"));
  EXPECT_FALSE(fs::exists(dir + "/DETASERI.NTJ"));
  receiveAll(*again);
  EXPECT_EQ(liveRecords(again->s.t.names(), "SERIALES"), 4u);
  EXPECT_EQ(liveRecords(again->s.t.names(), "DETASERI"), 5u);
  if (!qbtest::haveProgram("/usr/bin/python3") || !qbtest::haveProgram("/usr/bin/perl"))
    GTEST_SKIP() << "/usr/bin/python3 or /usr/bin/perl missing: the independent readers did not run";
  const std::string snapshots = scratch.path() + "/snapshots";
  snapshot(dir, driveDir, snapshots + "/final", "final");
  EXPECT_EQ(qbtest::runCheckScript("/usr/bin/python3", scratch.path(), kReceiptCheck, snapshots), "OK\n");
  const std::string indexes = qbtest::runCheckScript("/usr/bin/perl", scratch.path(), qbtest::kIndexCheck, snapshots);
  EXPECT_EQ(indexes.rfind("OK ", 0), 0u) << indexes;
}

}  // namespace
}  // namespace exchangetest
