// Selling safely: the final limit check and the sold amounts as one step between two real
// processes, a ticket's own bets counted against the limit, and a store killed at every write
// then finished by the start-up recovery, checked with readers no code of ours wrote.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "runtime/expr/keyfuncs.h"
#include "tests/support/testdisk.h"
#include "runtime/fs/filelock.h"
#include "runtime/fs/fs.h"
#include "runtime/ntx/pagestore.h"
#include "runtime/value/number.h"
#include "sales/limitcheck.h"
#include "recheck.h"
#include "sales/ticketsave.h"
#include "screenfixture.h"
#include "shell/lockwait.h"
#include "store/drawlock.h"
#include "store/gatelock.h"
#include "store/journal.h"
#include "store/storerecovery.h"
#include "store/tablepath.h"
#include "store/ticketstore.h"
#include "storecheck.h"
#include "tests/support/child.h"
#include "tests/support/tempdir.h"
#include "tests/support/xbasecheck.h"
#include "tests/support/journalfile.h"
#include "tests/support/killedchild.h"

using namespace rt::literals;

namespace salestest {
namespace {

// ---- the same ticket holding a number twice ----

TEST(SellSafely, TheSameNumberTwiceInOneTicketIsCutAtTheLimit) {
  SalesScreen w;
  w.lottery("AAA");
  w.mode("AAA", "3");
  w.limits("AAA", "3", 100);
  ASSERT_TRUE(sales::openSalesTables(w.s, w.st));
  sales::drawSalesFrame(w.s, w.st, false);
  sales::startTicket(w.st);
  bet(w.st, "AAA", "3", "123", 60);
  bet(w.st, "AAA", "3", "12*", 30);  // the run covers 123 as well
  bet(w.st, "AAA", "3", "123", 60);
  w.harness().press({rt::key::Enter, rt::key::Enter});  // the keys the two cuts' windows wait for
  EXPECT_FALSE(recheckShown(w.s, w.st));
  EXPECT_EQ(w.st.ticket[2].amount, 10_bs);  // 100 - 60 - 30
  // Refused under the gate as well when the amount is put back: nothing stored.
  w.st.ticket[2].amount = 60_bs;
  EXPECT_FALSE(sales::storeTicketUnprinted(w.s, w.st));
  EXPECT_EQ(w.st.ticket[2].amount, 10_bs);
  EXPECT_TRUE(sales::storeTicketUnprinted(w.s, w.st));
  w.s.t.areas().closeAll();
  const Stored st = readStored(w.s.t.names());
  EXPECT_EQ(st.sold.at("AAA3123"), 10000);
  EXPECT_EQ(st.serials.size(), 1u);
}

// ---- two processes on the same numbers at once ----

constexpr int kRounds = 150;
constexpr int64_t kLimitCents = 500;

// One terminal in its own process: `kRounds` tickets of two bets on three numbers shared with the
// other terminal; a ticket the final check cuts is stored with the cut amounts at the next try
// when anything is left. Exit status: 0, or what failed.
int sellRounds(const std::string& dataDir, int terminal) {
  auto w = terminalOn(dataDir, terminal);
  if (!w) return 2;
  for (int k = 0; k < kRounds; ++k) {
    sales::startTicket(w->st);
    bet(w->st, "AAA", "3", rt::expr::NTOS(k % 3, 3), 0.30 + 0.10 * (k % 4));
    bet(w->st, "AAA", "3", rt::expr::NTOS((k + terminal) % 3, 3), 0.20);
    for (int attempt = 0; attempt < 3; ++attempt) {
      // Enough keys for the windows a cut or a refusal waits on.
      while (w->harness().keys().scriptLeft() < 4) w->harness().press(rt::key::Enter);
      if (sales::storeTicketUnprinted(w->s, w->st)) break;
      bool any = false;
      for (const shell::Bet& b : w->st.ticket) any = any || b.amount > rt::Money();
      if (!any) break;
    }
  }
  w->s.t.areas().closeAll();
  return 0;
}

TEST(SellSafely, TwoProcessesSellingTheSameNumbersNeverPassTheLimit) {
  SalesScreen w;
  w.lottery("AAA");
  w.mode("AAA", "3");
  w.limits("AAA", "3", rt::fromCents(kLimitCents));
  w.s.t.areas().closeAll();
  const std::string dir = w.harness().dataDir();
  for (const qbtest::Ending& e : qbtest::atOnce(2, [&](int t) { return sellRounds(dir, t); })) {
    ASSERT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0);
  }
  const Stored st = readStored(w.s.t.names());
  EXPECT_EQ(std::set<double>(st.serials.begin(), st.serials.end()).size(), st.serials.size());
  EXPECT_GT(st.serials.size(), 10u);
  EXPECT_EQ(st.sold, st.lineSums);
  for (const auto& [key, cents] : st.sold) {
    EXPECT_LE(cents, kLimitCents) << key;
    EXPECT_GT(cents, kLimitCents - 100) << key;  // both terminals sold on until little was left
  }
  std::set<std::string> sellers;
  rt::WorkArea lines(w.s.t.names());
  ASSERT_TRUE(lines.open("DETASERI", rt::OpenMode::Shared));
  for (lines.goTop(); !lines.eof(); lines.skip()) sellers.insert(lines.field("VENDEDOR").asText());
  EXPECT_GE(sellers.size(), 1u);  // a loaded machine may let one terminal finish before the other starts
  // Two lines, or one where the other's number had nothing left (a refused bet leaves the ticket).
  for (const auto& [serial, count] : st.linesOf) {
    EXPECT_GE(count, 1) << serial;
    EXPECT_LE(count, 2) << serial;
  }
}

// ---- a terminal waiting for another's lock ----

TEST(SellSafely, AWaitOfMoreThanASecondForAnotherTerminalIsShown) {
  SalesScreen w;
  w.openScreen();
  const std::string path = w.s.t.areas().area(sales::area::NUM_JUGA).path();
  // The other terminal holds the gate until this one has shown its wait (past a second).
  qbtest::Child other([&](const qbtest::Child::Link& line) {
    rt::fs::KeptFiles otherTerminal;
    store::GateLock held(path, store::Gate::SoldAmounts, &otherTerminal);
    line.tell('x');
    line.heard(std::chrono::seconds(30));
    return held.held() ? 0 : 1;
  });
  ASSERT_EQ(other.heard(), 'x');
  std::vector<std::string> seen;
  {
    shell::LockWaitsShown shown(w.s);
    // The last row watched right after the terminal's notice ran.
    rt::fs::setLockWaitNotice([&, installed = rt::fs::lockWaitNotice()](bool waiting) {
      installed(waiting);
      seen.push_back((waiting ? "+" : "-") + w.row(24));
      if (waiting) other.tell('g');
    });
    store::GateLock mine(path, store::Gate::SoldAmounts, &w.s.t.names().keptFiles());
    EXPECT_TRUE(mine.held());
  }
  EXPECT_FALSE(rt::fs::lockWaitNotice());  // gone with the terminal's notice
  EXPECT_EQ(other.wait().code, 0);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].rfind("+ Esperando que otra terminal termine ...", 0), 0u) << seen[0];
  EXPECT_EQ(seen[1].find("Esperando"), std::string::npos) << seen[1];  // the row put back
}

// A step's gate, and the hold on a draw it takes with it, is a byte of the file at its table's
// name: a copy of the table put at the name since the terminal last took them (its kept
// descriptor still of the file before) is the file another terminal takes them on, and this
// terminal waits for it there.
TEST(SellSafely, AStepsLocksAreTakenOnTheFileAtTheirTablesName) {
  struct Case {
    const char* table;
    bool replaced;
  };
  for (const Case c : {Case{"NUM_JUGA", false}, Case{"NUM_JUGA", true}, Case{"NGANADOR", false},
                       Case{"NGANADOR", true}}) {
    SCOPED_TRACE(std::string(c.table) + (c.replaced ? ", a copy put at the name" : ", the same file"));
    SalesScreen w;
    w.openScreen();
    const std::vector<shell::Bet> bets{{"AUR", "3", "123", rt::Money(), " "}};
    const rt::Date today = w.s.t.clock().today();
    const std::optional<std::string> path = store::tablePath(w.s, c.table);
    ASSERT_TRUE(path);
    {
      std::optional<store::DrawsHeld> draws;
      store::Step first(w.s, store::kTicketStep, store::drawsOfTodayWithGates(w.s, draws, bets));
      ASSERT_TRUE(first.ready());
    }
    if (c.replaced) {
      std::filesystem::copy_file(*path, *path + ".NEW");
      std::filesystem::rename(*path + ".NEW", *path);
    }
    const bool gate = std::string(c.table) == "NUM_JUGA";
    qbtest::Child other([&](const qbtest::Child::Link& line) {
      // another terminal's gate, or its computation of the draw
      std::optional<store::GateLock> held;
      std::optional<store::DrawLock> computing;
      if (gate) held.emplace(*path, store::Gate::SoldAmounts);
      else computing.emplace(*path, today, "AUR");
      line.tell('x');
      line.heard(std::chrono::seconds(30));
      return (gate ? held->held() : computing->held()) ? 0 : 1;
    });
    ASSERT_EQ(other.heard(), 'x');
    bool waited = false;
    {
      shell::LockWaitsShown shown(w.s);
      rt::fs::setLockWaitNotice([&, installed = rt::fs::lockWaitNotice()](bool waiting) {
        installed(waiting);
        if (waiting && !waited) other.tell('g');
        waited = waited || waiting;
      });
      std::optional<store::DrawsHeld> draws;
      store::Step step(w.s, store::kTicketStep, store::drawsOfTodayWithGates(w.s, draws, bets));
      EXPECT_TRUE(step.ready());
    }
    EXPECT_TRUE(waited);
    EXPECT_EQ(other.wait().code, 0);
  }
}

// ---- a store killed at every write ----

// The independent table reader: python3-dbfread checks that every ticket is whole (three lines)
// or absent, no line lacks its ticket, serials are unique and NUM_JUGA equals its lines.
const char* const kTablesCheck = R"PY(
import sys, os, collections
from dbfread import DBF
problems = []
for d in sorted(os.path.join(sys.argv[1], x) for x in os.listdir(sys.argv[1])):
  def rows(name):
    return list(DBF(d + '/' + name + '.DBF', load=True))
  serials = [int(r['SERIAL']) for r in rows('SERIALES')]
  if len(set(serials)) != len(serials): problems.append(d + ': serial twice: %r' % serials)
  lines = collections.Counter(int(r['SERIAL']) for r in rows('DETASERI'))
  for s in serials:
      if lines.get(s, 0) != 3: problems.append(d + ': ticket %d has %d lines' % (s, lines.get(s, 0)))
  for s in lines:
      if s not in serials: problems.append(d + ': lines of a missing ticket %d' % s)
  sums = collections.Counter()
  for r in rows('DETASERI'):
      n = r['NUMERO']
      for v in ([n] if '*' not in n else [n.replace('*', str(x)) for x in range(10)]):
          sums[(r['LOTERIA'], r['TIPO'], int(v))] += round(r['BOLIVARES'] * 100)
  sold = collections.Counter()
  for r in rows('NUM_JUGA'):
      if r['LOTERIA'] is None or r['LOTERIA'].strip() == '': problems.append(d + ': blank sold record'); continue
      sold[(r['LOTERIA'], r['TIPO'], int(r['NUMERO']))] += round(r['BOLIVARES'] * 100)
  if sums != sold: problems.append(d + ': sold %r lines %r' % (dict(sold), dict(sums)))
print('\n'.join(problems) if problems else 'OK')
)PY";

// A child that stores one ticket the F2 way and is killed at the `n`-th write of the store (with
// `indexWrites`, at the `n`-th write to an index file or its journal); what it printed is written to
// `printedFile` after storeAndPrintTicket returned. Exit 86 when killed, 0 when the store ended first.
int storeKilledAt(const std::string& dataDir, int n, const std::string& printedFile, bool indexWrites) {
  auto w = terminalOn(dataDir, 1);
  if (!w) return 2;
  bet(w->st, "AAA", "3", "123", 1.00);
  bet(w->st, "AAA", "3", "4*7", 0.50);
  bet(w->st, "AAA", "3", "123", 0.20);
  if (indexWrites) {
    qbtest::killAtIndexWrite(n);
  } else {
    qbtest::killAtWrite(n);
  }
  const sales::TicketOutcome o = sales::storeAndPrintTicket(w->s, w->st);
  qbtest::stopKilling();
  std::ofstream(printedFile) << w->harness().printed();
  return o == sales::TicketOutcome::Stored ? 0 : 3;
}

void killAtEveryWrite(bool indexWrites) {
  SalesScreen w;
  const std::string dir = sellingDirectory(w);
  qbtest::TempDir scratch;
  const bool readers = qbtest::haveProgram("/usr/bin/python3") && qbtest::haveProgram("/usr/bin/perl");
  const std::string snapshots = scratch.path() + "/snapshots";
  double lastSerial = 0;
  int n = 1;
  for (;; ++n) {
    ASSERT_LT(n, 400) << "the store never ended";
    const std::string printed = scratch.path() + "/printed";
    ::unlink(printed.c_str());
    const int code = qbtest::Child([&] { return storeKilledAt(dir, n, printed, indexWrites); }).exitCode();
    ASSERT_TRUE(code == 0 || code == 86) << "write " << n << " exit " << code;
    if (code == 86) { EXPECT_NE(::access(printed.c_str(), F_OK), 0) << "printed before whole, write " << n; }

    // The restart: the terminal's start-up finishes the interrupted store.
    {
      SCOPED_TRACE("write " + std::to_string(n));
      restart(dir);
    }
    const Stored st = readStored(w.s.t.names());
    EXPECT_EQ(std::set<double>(st.serials.begin(), st.serials.end()).size(), st.serials.size()) << "write " << n;
    for (double s : st.serials) EXPECT_EQ(st.linesOf.count(s) ? st.linesOf.at(s) : 0, 3) << "write " << n;
    EXPECT_EQ(st.sold, st.lineSums) << "write " << n;
    if (!st.serials.empty()) {
      EXPECT_GE(*st.serials.rbegin(), lastSerial) << "write " << n;
      lastSerial = *st.serials.rbegin();
    }
    if (readers) {  // a copy of the tables and indexes as they are now, for the readers below
      char name[16];
      std::snprintf(name, sizeof name, "/%03d", n);
      const std::string snap = snapshots + name;
      std::filesystem::create_directories(snap);
      for (const char* f : {"SERIALES.DBF", "DETASERI.DBF", "NUM_JUGA.DBF", "SERIALES.NTX", "FECHA.NTX", "DETASERI.NTX",
                            "DETAVEND.NTX", "NUM_JUGA.NTX"})
        std::filesystem::copy_file(dir + "/" + f, snap + "/" + f);
    }
    if (code == 0) break;
  }
  EXPECT_GT(n, indexWrites ? 15 : 20);  // the store has many writes, each one tried
  if (!readers) GTEST_SKIP() << "/usr/bin/python3 or /usr/bin/perl missing: the independent readers did not run";
  EXPECT_EQ(qbtest::runCheckScript("/usr/bin/python3", scratch.path(), kTablesCheck, snapshots), "OK\n");
  const std::string indexes = qbtest::runCheckScript("/usr/bin/perl", scratch.path(), qbtest::kIndexCheck, snapshots);
  EXPECT_EQ(indexes.rfind("OK ", 0), 0u) << indexes;
  EXPECT_GT(std::atoi(indexes.c_str() + 3), 1000) << indexes;  // records whose index entries were read
}

TEST(SellSafely, AStoreKilledAtEveryWriteIsWholeOrAbsentAfterTheRestart) { killAtEveryWrite(false); }

// The same at every write to an index file: the keys a ticket's lines and sold amounts get at the
// end of its bets, cut at any point, are put right by the restart.
TEST(SellSafely, AStoreKilledAtEveryIndexWriteIsWholeOrAbsentAfterTheRestart) { killAtEveryWrite(true); }

// ---- a restart after the machine went down ----

// A child that stores one ticket the F2 way and stops right after its first new NUM_JUGA record
// was appended (still blank). Exit 86.
int storeCutAfterANewSoldRecord(const std::string& dataDir) {
  auto w = terminalOn(dataDir, 1);
  if (!w) return 2;
  bet(w->st, "AAA", "3", "123", 1.00);
  bet(w->st, "AAA", "3", "4*7", 0.50);
  bet(w->st, "AAA", "3", "555", 0.20);
  rt::WorkArea& sold = w->s.t.areas().area(sales::area::NUM_JUGA);
  const uint32_t count = sold.recCount();
  qbtest::killWhen([&](const qbtest::FileChange&) { return sold.recCount() > count; });
  sales::storeAndPrintTicket(w->s, w->st);
  return 3;
}

struct CutStore {
  std::string dir;
  std::unique_ptr<SalesScreen> w;
};

// A data directory holding one whole ticket and one whose store was cut by
// storeCutAfterANewSoldRecord.
void cutStore(CutStore& c) {
  c.w = std::make_unique<SalesScreen>();
  c.w->lottery("AAA");
  c.w->mode("AAA", "3");
  c.w->limits("AAA", "3", 900);
  c.w->s.t.areas().closeAll();
  c.dir = c.w->harness().dataDir();
  {
    auto first = terminalOn(c.dir, 2);
    ASSERT_TRUE(first);
    bet(first->st, "AAA", "3", "555", 1.00);
    bet(first->st, "AAA", "3", "900", 1.00);
    bet(first->st, "AAA", "3", "901", 1.00);
    ASSERT_EQ(sales::storeAndPrintTicket(first->s, first->st), sales::TicketOutcome::Stored);
    first->s.t.areas().closeAll();
  }
  ASSERT_EQ(qbtest::Child([&] { return storeCutAfterANewSoldRecord(c.dir); }).exitCode(), 86);
  ASSERT_TRUE(qbtest::journalHeld(c.dir + "/CAJA_1.JRN"));
}

// The tables and their indexes checked by the independent readers and by our own reader.
void expectWholeAndAgreeing(const CutStore& c, const std::string& scratch) {
  const Stored st = readStored(c.w->s.t.names());
  EXPECT_EQ(st.serials.size(), 2u);
  for (double s : st.serials) EXPECT_EQ(st.linesOf.count(s) ? st.linesOf.at(s) : 0, 3) << s;
  EXPECT_EQ(st.sold, st.lineSums);
  if (!qbtest::haveProgram("/usr/bin/python3") || !qbtest::haveProgram("/usr/bin/perl")) return;
  const std::string top = scratch + "/top";
  std::filesystem::create_directories(top + "/d");
  for (const char* f : {"SERIALES.DBF", "DETASERI.DBF", "NUM_JUGA.DBF", "SERIALES.NTX", "FECHA.NTX", "DETASERI.NTX",
                        "DETAVEND.NTX", "NUM_JUGA.NTX"})
    std::filesystem::copy_file(c.dir + "/" + f, top + "/d/" + f, std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(qbtest::runCheckScript("/usr/bin/python3", scratch, kTablesCheck, top), "OK\n");
  const std::string indexes = qbtest::runCheckScript("/usr/bin/perl", scratch, qbtest::kIndexCheck, top);
  EXPECT_EQ(indexes.rfind("OK ", 0), 0u) << indexes;
}

// Overwrites `length` bytes of `file` at `offset` with `byte`.
void overwrite(const std::string& file, uint64_t offset, uint64_t length, char byte) {
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(offset));
  const std::string bytes(length, byte);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

uint16_t le16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

ino_t inodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The journal names another boot of the machine: the index pages may be lost or torn, and the
// appended record may have come back as zero bytes. Start-up builds the sales indexes again from
// the tables (a stale index journal is dropped) and finishes the ticket, the zero-filled record
// written at its place: tables and indexes agree.
TEST(SellSafely, AStoreCutUnderAnotherBootHasItsIndexesBuiltAgain) {
  CutStore c;
  ASSERT_NO_FATAL_FAILURE(cutStore(c));
  // What the power cut left: the new sold record zero-filled, index pages torn, a stale .NTJ.
  std::ifstream in(c.dir + "/NUM_JUGA.DBF", std::ios::binary);
  std::string head(12, '\0');
  in.read(head.data(), 12);
  const uint32_t count = static_cast<uint32_t>(le16(head, 4) | le16(head, 6) << 16);
  ASSERT_GT(count, 0u);
  overwrite(c.dir + "/NUM_JUGA.DBF", le16(head, 8) + uint64_t{count - 1} * le16(head, 10), le16(head, 10), '\0');
  for (const char* ntx : {"NUM_JUGA.NTX", "DETAVEND.NTX", "SERIALES.NTX"})
    overwrite(c.dir + "/" + ntx, 1024, std::filesystem::file_size(c.dir + "/" + ntx) - 1024, '\xff');
  std::ofstream(c.dir + "/NUM_JUGA.NTJ") << "not a journal";

  qbtest::disk().boot = "another-boot";
  restart(c.dir);
  qbtest::disk().boot.reset();
  EXPECT_FALSE(std::filesystem::exists(c.dir + "/NUM_JUGA.NTJ"));
  qbtest::TempDir scratch;
  expectWholeAndAgreeing(c, scratch.path());
}

// The same boot (a stop, the page cache kept): the index files are not built again.
TEST(SellSafely, AStoreCutUnderTheSameBootKeepsItsIndexFiles) {
  CutStore c;
  ASSERT_NO_FATAL_FAILURE(cutStore(c));
  const ino_t before = inodeOf(c.dir + "/NUM_JUGA.NTX");
  restart(c.dir);
  EXPECT_EQ(inodeOf(c.dir + "/NUM_JUGA.NTX"), before);
  qbtest::TempDir scratch;
  expectWholeAndAgreeing(c, scratch.path());
}

// A store killed right after its ticket record (the page cache kept); another terminal sells the
// same number before the restart: it finishes the cut store first, then stores its own, and the
// number's sold amount holds both tickets.
TEST(SellSafely, AStoreCutIsFinishedByTheNextTerminalToSellBeforeItReadsASoldAmount) {
  SalesScreen w;
  w.lottery("AAA");
  w.mode("AAA", "3");
  w.limits("AAA", "3", 900);
  w.s.t.areas().closeAll();
  const std::string dir = w.harness().dataDir();
  qbtest::Child cut([&] {
    auto t = terminalOn(dir, 1);
    if (!t) return 2;
    bet(t->st, "AAA", "3", "123", 1.00);
    rt::WorkArea& serials = t->s.t.areas().area(sales::area::SERIALES);
    // the ticket record written, nothing after it
    qbtest::killWhen([&](const qbtest::FileChange&) { return serials.recCount() > 0; });
    sales::storeAndPrintTicket(t->s, t->st);
    return 3;
  });
  ASSERT_EQ(cut.wait().code, 86);
  {
    auto other = terminalOn(dir, 2);
    ASSERT_TRUE(other);
    bet(other->st, "AAA", "3", "123", 2.00);
    EXPECT_EQ(sales::storeAndPrintTicket(other->s, other->st), sales::TicketOutcome::Stored);
    EXPECT_EQ(other->st.serial, 2);  // the cut ticket kept its serial
    other->s.t.areas().closeAll();
  }
  EXPECT_FALSE(qbtest::journalHeld(dir + "/CAJA_1.JRN") &&
               store::readJournalHead(dir + "/CAJA_1.JRN").state == store::JournalState::Pending);
  restart(dir);
  const Stored st = readStored(w.s.t.names());
  EXPECT_EQ(st.serials.size(), 2u);
  EXPECT_EQ(st.sold.at("AAA3123"), 200 + 100);
  EXPECT_EQ(st.sold, st.lineSums);
}

}  // namespace
}  // namespace salestest

namespace salestest {
namespace {

// The sales screen of `one` opened, and that of a second terminal (work table CAJA_2, state
// `st2`) on the same tables; null when one could not be opened.
std::unique_ptr<Window> openTwoScreens(SalesScreen& one, sales::SalesState& st2) {
  if (!sales::openSalesTables(one.s, one.st)) return nullptr;
  sales::drawSalesFrame(one.s, one.st, false);
  sales::startTicket(one.st);
  auto two = Window::sharing(one);
  two->s.g.arch_tem = "CAJA_2";
  if (!sales::openSalesTables(two->s, st2)) return nullptr;
  sales::drawSalesFrame(two->s, st2, false);
  sales::startTicket(st2);
  return two;
}

TEST(SellSafely, TheSecondTerminalIsCutToWhatIsLeftAndStoresAtTheNextF2) {
  SalesScreen one;
  one.lottery("AAA");
  one.mode("AAA", "3");
  one.limits("AAA", "3", 100);
  one.maximum("AAA", "3", 123, " ", 40);
  sales::SalesState st2;
  const std::unique_ptr<Window> two = openTwoScreens(one, st2);
  ASSERT_TRUE(two);
  bet(one.st, "AAA", "3", "123", 30);
  bet(st2, "AAA", "3", "123", 30);
  EXPECT_TRUE(recheckShown(two->s, st2));  // nothing stored yet
  EXPECT_EQ(sales::storeAndPrintTicket(one.s, one.st), sales::TicketOutcome::Stored);
  two->harness().press(rt::key::Enter);  // the key the cut's window waits for
  EXPECT_EQ(sales::storeAndPrintTicket(two->s, st2), sales::TicketOutcome::Refused);  // under the gate
  EXPECT_EQ(st2.ticket[0].amount, 10_bs);
  EXPECT_TRUE(recheckShown(two->s, st2));
  EXPECT_EQ(sales::storeAndPrintTicket(two->s, st2), sales::TicketOutcome::Stored);
  one.s.t.areas().closeAll();
  two->s.t.areas().closeAll();
  const Stored st = readStored(one.s.t.names());
  EXPECT_EQ(st.sold.at("AAA3123"), 4000);
  EXPECT_EQ(st.serials.size(), 2u);
}

// Two terminals taking turns on the same numbers: each store adds to the sold-amount records the
// other made since its last ticket (one record per number), never a second record, and every sold
// amount equals its stored lines.
TEST(SellSafely, TerminalsTakingTurnsAddToTheRecordsEachOtherMade) {
  SalesScreen one;
  one.lottery("AAA");
  one.mode("AAA", "3");
  one.limits("AAA", "3", 900);
  sales::SalesState st2;
  const std::unique_ptr<Window> two = openTwoScreens(one, st2);
  ASSERT_TRUE(two);
  struct Turn {
    bool first;  // terminal one, else two
    std::vector<std::string> numbers;
  };
  const Turn turns[] = {{true, {"123", "456"}},        {false, {"123", "789"}}, {true, {"789", "456", "12*"}},
                        {false, {"125", "456", "300"}}, {true, {"300", "125"}},  {false, {"12*"}}};
  for (const Turn& t : turns) {
    shell::Session& s = t.first ? one.s : two->s;
    sales::SalesState& st = t.first ? one.st : st2;
    for (const std::string& n : t.numbers) bet(st, "AAA", "3", n, 1);
    ASSERT_EQ(sales::storeAndPrintTicket(s, st), sales::TicketOutcome::Stored);
    sales::settleLastTicket(s, st);
    ASSERT_TRUE(sales::readyForNextTicket(s, st));
    sales::startTicket(st);
    const Stored now = readStored(one.s.t.names());
    EXPECT_EQ(now.sold, now.lineSums);
  }
  one.s.t.areas().closeAll();
  two->s.t.areas().closeAll();
  const Stored st = readStored(one.s.t.names());
  EXPECT_EQ(st.sold.at("AAA3123"), 400);  // 123 twice, and in both runs 12*
  EXPECT_EQ(st.sold.at("AAA3456"), 300);
  EXPECT_EQ(st.serials.size(), 6u);
}

}  // namespace
}  // namespace salestest
