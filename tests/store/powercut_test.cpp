// A ticket's store cut by a power failure after any of its changes: every disk image such a cut
// may leave (synced data kept; unsynced data lost, kept, kept by pages or torn) restarted as a new
// boot, then checked with readers no code of ours wrote. QB_POWERCUT_OPS=1 lists the recorded
// changes (see also tests/support/powercutrun.h).
#include <atomic>
#include <cstdlib>
#include <functional>
#include <future>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/expr/keyfuncs.h"
#include "tests/support/testdisk.h"
#include "runtime/fs/fs.h"
#include "runtime/value/number.h"
#include "sales/ticketsave.h"
#include "store/hotjournals.h"
#include "store/storerecovery.h"
#include "store/ticketstore.h"
#include "tests/sales/screenfixture.h"
#include "tests/support/powercutrun.h"
#include "tests/support/tempdir.h"
#include "tests/support/journalfile.h"

namespace salestest {
namespace {

// The boots of the machine: the store runs under one, every restart under the next.
constexpr const char* kStoreBoot = "boot-of-the-store";
constexpr const char* kNextBoot = "boot-after-the-cut";

struct Bet {
  std::string lot, tip, num;
  double amount;
};

// The numbers a bet covers, "*" standing for every digit.
std::vector<int> covered(const std::string& number) {
  std::vector<int> out;
  const size_t star = number.find('*');
  for (char d = '0'; d <= (star == std::string::npos ? '0' : '9'); ++d) {
    std::string n = number;
    if (star != std::string::npos) n[star] = d;
    out.push_back(std::stoi(n));
  }
  return out;
}

std::string soldKey(const std::string& lot, const std::string& tip, int number) {
  return lot + tip + rt::expr::NTOS(number, 3);
}

// NUM_JUGA's amounts in cents per lottery + mode + number, and the serials, by our own reader.
std::map<std::string, int64_t> soldNow(const rt::fs::Names& names, std::set<double>* serials) {
  std::map<std::string, int64_t> out;
  rt::WorkArea a(names);
  EXPECT_TRUE(a.open("NUM_JUGA", rt::OpenMode::Shared));
  for (a.goTop(); !a.eof(); a.skip())
    out[soldKey(a.field("LOTERIA").asText(), a.field("TIPO").asText(), static_cast<int>(a.field("NUMERO").asNumber()))] +=
        rt::toCents(a.field("BOLIVARES").asNumber());
  EXPECT_TRUE(a.open("SERIALES", rt::OpenMode::Shared));
  for (a.goTop(); !a.eof(); a.skip()) serials->insert(a.field("SERIAL").asNumber());
  return out;
}

// The play counters of a lottery's mode in TIPOLOTE: ACUM_JUEGO and ACUM_MONTO in cents.
std::pair<int64_t, int64_t> countersOf(const rt::fs::Names& names, const std::string& lot, const std::string& tip) {
  rt::WorkArea a(names);
  EXPECT_TRUE(a.open("TIPOLOTE", rt::OpenMode::Shared));
  for (a.goTop(); !a.eof(); a.skip())
    if (a.field("LOTERIA").asText() == lot && a.field("TIPO").asText() == tip)
      return {static_cast<int64_t>(a.field("ACUM_JUEGO").asNumber()), rt::toCents(a.field("ACUM_MONTO").asNumber())};
  ADD_FAILURE() << "no TIPOLOTE record for " << lot << tip;
  return {0, 0};
}

// The start-up of terminals 1 to `terminals` on an image, one after the other in a process of its
// own as after a reboot. Exit 0, 4 when a store journal is still there, 5 when a recovery threw (what
// it threw in `thrown`).
int restartTerminals(const std::string& dir, const std::string& thrown, int terminals) {
  std::unique_ptr<SalesScreen> again;
  try {
    qbtest::disk().boot = kNextBoot;
    for (int t = 1; t <= terminals; ++t) {
      rt::testing::HarnessOptions o;
      o.dataDir = dir;
      again = std::make_unique<SalesScreen>(o);
      again->s.g.arch_tem = "CAJA_" + std::to_string(t);
      again->s.g.nven = std::to_string(t);
      store::recoverInterruptedStore(again->s);
      if (qbtest::journalHeld(dir + "/CAJA_" + std::to_string(t) + ".JRN")) return 4;
    }
    return 0;
  } catch (const std::exception& e) {
    std::string said = e.what();
    for (int r = 0; again && r < 25; ++r) {  // what the screen showed
      const std::string row = again->row(r);
      if (row.find_first_not_of(' ') != std::string::npos) said += " | " + row.substr(row.find_first_not_of(' '));
    }
    std::ofstream(thrown) << said;
    return 5;
  } catch (...) {
    return 5;
  }
}

// The independent check of every image below its argument, against ../expect: every table
// readable, each ticket whole (its record and all its lines) or absent, serials unique, every
// touched number sold at its earlier amount plus the bets of the tickets that are there, and the
// mode's play counters likewise. ../expect: "<tickets before> <tickets>", a line "<serial> <lines>"
// per ticket, then a line per sold number or counter: "<key> <before> <what each ticket adds>...".
const char* const kImageCheck = R"PY(
import sys, os, collections
from dbfread import DBF
top = sys.argv[1]
exp = open(os.path.join(top, '..', 'expect')).read().split('\n')
nserials, ntickets = [int(x) for x in exp[0].split()]
tickets = [[int(x) for x in exp[1 + i].split()] for i in range(ntickets)]
want = {}
for l in exp[1 + ntickets:]:
  if l.strip():
    parts = l.split(); want[parts[0]] = (int(parts[1]), [int(x) for x in parts[2:]])
problems = []
for sub in sorted(os.listdir(top)):
  d = os.path.join(top, sub)
  try:
    for f in sorted(os.listdir(d)):
      if f.upper().endswith('.DBF'): list(DBF(os.path.join(d, f), load=True, encoding='cp437'))
    def rows(name): return list(DBF(os.path.join(d, name + '.DBF'), load=True, encoding='cp437'))
    def blank(r, field): return r[field] is None or (isinstance(r[field], str) and not r[field].strip())
    for name in ('SERIALES', 'DETASERI'):
      if any(blank(r, 'SERIAL') for r in rows(name)): problems.append(sub + ': a blank record in ' + name)
    serials = [int(r['SERIAL']) for r in rows('SERIALES') if not blank(r, 'SERIAL')]
    if len(set(serials)) != len(serials): problems.append(sub + ': a serial twice %r' % serials)
    there = [serial in serials for serial, _ in tickets]
    if len(serials) != nserials + sum(there): problems.append(sub + ': %d tickets' % len(serials))
    lines = collections.Counter(int(r['SERIAL']) for r in rows('DETASERI') if not blank(r, 'SERIAL'))
    for (serial, nlines), t in zip(tickets, there):
      if lines.get(serial, 0) != (nlines if t else 0):
        problems.append(sub + ': ticket %d %s with %d lines' % (serial, 'there' if t else 'absent', lines.get(serial, 0)))
    for s in lines:
      if s not in serials: problems.append(sub + ': lines of a missing ticket %d' % s)
    sold = collections.Counter()
    for r in rows('NUM_JUGA'):
      if blank(r, 'LOTERIA') or r['NUMERO'] is None: problems.append(sub + ': a blank record in NUM_JUGA'); continue
      k = r['LOTERIA'] + r['TIPO'] + '%03d' % int(r['NUMERO'])
      if k in sold: problems.append(sub + ': two sold records for ' + k)
      sold[k] += round(r['BOLIVARES'] * 100)
    modes = dict(((r['LOTERIA'] or '') + (r['TIPO'] or ''), r) for r in rows('TIPOLOTE'))
    for k, (b, adds) in sorted(want.items()):
      w = b + sum(a for a, t in zip(adds, there) if t)
      if k.startswith('T:'):  # a mode's play counters: T:<lottery+mode>:J (plays) or :M (amount)
        _, mode, f = k.split(':'); r = modes.get(mode, {})
        v = int(r.get('ACUM_JUEGO') or 0) if f == 'J' else round((r.get('ACUM_MONTO') or 0) * 100)
        if v != w: problems.append(sub + ': %s counter %s is %d, not %d' % (mode, f, v, w))
        continue
      if sold.get(k, 0) != w:
        problems.append(sub + ': %s sold %d, not %d' % (k, sold.get(k, 0), w))
  except Exception as e:
    problems.append(sub + ': unreadable: %r' % e)
print('\n'.join(problems) if problems else 'OK')
)PY";

// A terminal at the sales screen on lottery AAA's triples (terminal 1's data directory made for it,
// another's shared with terminal 1), with an earlier ticket of its own stored, so that the recorded
// tickets add to sold amounts that exist and make new ones, and its journal is there before them.
std::unique_ptr<SalesScreen> sellerWithAnEarlierTicket(int terminal, const std::string& dir = "") {
  rt::testing::HarnessOptions o;
  o.dataDir = dir;
  auto w = std::make_unique<SalesScreen>(o);
  w->s.g.arch_tem = "CAJA_" + std::to_string(terminal);
  w->s.g.nven = std::to_string(terminal);
  if (terminal == 1) {
    w->lottery("AAA");
    w->mode("AAA", "3");
    w->limits("AAA", "3", 900);
  }
  EXPECT_TRUE(sales::openSalesTables(w->s, w->st));
  sales::drawSalesFrame(w->s, w->st, false);
  sales::startTicket(w->st);
  for (const Bet& b : std::vector<Bet>{{"AAA", "3", "123", 1.00}, {"AAA", "3", "555", 0.50}, {"AAA", "3", "402", 0.10}})
    w->st.ticket.push_back({b.lot, b.tip, b.num, rt::Money::nearest(b.amount), " "});
  EXPECT_EQ(sales::storeAndPrintTicket(w->s, w->st), sales::TicketOutcome::Stored);
  return w;
}

void enter(SalesScreen& w, const std::vector<Bet>& bets) {
  sales::startTicket(w.st);
  for (const Bet& b : bets) w.st.ticket.push_back({b.lot, b.tip, b.num, rt::Money::nearest(b.amount), " "});
}

// The tickets `tickets` (their bets, and the serials they were stored under) expected of every
// image, after tables that held `soldBefore`, `serialsBefore` and the counters `countersBefore`:
// checked first against the tables as the stores left them (read through `names`), then written to
// `scratch`/expect for the check of the images.
void expectTickets(const rt::fs::Names& names, const std::vector<std::pair<std::vector<Bet>, double>>& tickets,
                   const std::map<std::string, int64_t>& soldBefore, const std::set<double>& serialsBefore,
                   std::pair<int64_t, int64_t> countersBefore, const std::string& scratch) {
  std::set<double> serialsAfter;
  const auto soldAfter = soldNow(names, &serialsAfter);
  ASSERT_EQ(serialsAfter.size(), serialsBefore.size() + tickets.size());
  // Per sold number and counter: before, and what each ticket adds.
  std::map<std::string, std::pair<int64_t, std::vector<int64_t>>> want;
  auto add = [&](const std::string& k, int64_t before, size_t ticket, int64_t amount) {
    auto& w = want.try_emplace(k, before, std::vector<int64_t>(tickets.size(), 0)).first->second;
    w.second[ticket] += amount;
  };
  const auto [plays, cents] = countersBefore;
  for (size_t t = 0; t < tickets.size(); ++t)
    for (const Bet& b : tickets[t].first) {
      for (int n : covered(b.num)) {
        const std::string k = soldKey(b.lot, b.tip, n);
        add(k, soldBefore.count(k) ? soldBefore.at(k) : 0, t, rt::toCents(b.amount));
      }
      add("T:AAA3:J", plays, t, 1);  // one play per bet, its amount
      add("T:AAA3:M", cents, t, rt::toCents(b.amount));
    }
  auto whole = [](const std::pair<int64_t, std::vector<int64_t>>& w) {
    int64_t v = w.first;
    for (int64_t a : w.second) v += a;
    return v;
  };
  for (const auto& [k, w] : want) {
    if (k.rfind("T:", 0) != 0) {
      EXPECT_EQ(soldAfter.at(k), whole(w)) << k;
    }
  }
  EXPECT_EQ(countersOf(names, "AAA", "3"), std::make_pair(whole(want.at("T:AAA3:J")), whole(want.at("T:AAA3:M"))));
  std::ostringstream e;
  e << serialsBefore.size() << " " << tickets.size() << "\n";
  for (const auto& [bets, serial] : tickets) e << static_cast<long long>(serial) << " " << bets.size() << "\n";
  for (const auto& [k, w] : want) {
    e << k << " " << w.first;
    for (int64_t a : w.second) e << " " << a;
    e << "\n";
  }
  std::ofstream(scratch + "/expect") << e.str();
}

void listOps(const std::vector<crashimage::Op>& ops) {
  if (std::getenv("QB_POWERCUT_OPS"))
    for (size_t i = 0; i < ops.size(); ++i) std::cout << i + 1 << " " << crashimage::describe(ops[i]) << "\n";
}

struct StoreBoot {
  StoreBoot() { qbtest::disk().boot = kStoreBoot; }
  ~StoreBoot() { qbtest::disk().boot.reset(); }
};

TEST(PowerCut, AStoreCutAtAnyPointIsWholeOrAbsentAfterTheRestart) {
  StoreBoot boot;
  auto w = sellerWithAnEarlierTicket(1);
  const std::vector<Bet> bets{{"AAA", "3", "123", 1.00}, {"AAA", "3", "4*7", 0.50}, {"AAA", "3", "123", 0.20},
                              {"AAA", "3", "555", 0.30}};
  enter(*w, bets);
  const std::string dir = w->harness().dataDir();
  std::set<double> serialsBefore;
  const auto soldBefore = soldNow(w->s.t.names(), &serialsBefore);
  const auto countersBefore = countersOf(w->s.t.names(), "AAA", "3");
  const crashimage::Files before = crashimage::snapshot(dir);
  std::vector<crashimage::Op> ops;
  {
    crashimage::Recorder rec(dir);
    ASSERT_EQ(sales::storeAndPrintTicket(w->s, w->st), sales::TicketOutcome::Stored);
    // its tables made durable, as the sales screen does before its next key
    EXPECT_EQ(store::settleWritten(w->s, store::ticketJournal(w->s)), store::Finish::Finished);
    ops = std::move(rec.ops);
  }
  w->s.t.areas().closeAll();
  ASSERT_GT(ops.size(), 20u) << "the store's changes were not seen";
  listOps(ops);
  qbtest::TempDir scratch;
  expectTickets(w->s.t.names(), {{bets, w->st.serial}}, soldBefore, serialsBefore, countersBefore, scratch.path());
  if (::testing::Test::HasFatalFailure()) return;

  // Each image restarted in a child as the next boot, then read.
  crashimage::expectEveryImageSound(before, ops, scratch.path(),
                                    [](const std::string& d, const std::string& t) { return restartTerminals(d, t, 1); },
                                    kImageCheck);
}

// Terminals 1 and 2 on one directory, each after an earlier ticket of its own, and the tables as
// they were before the stores of a test, for checking every image a cut of them may leave.
struct TwoSellers {
  std::unique_ptr<SalesScreen> one = sellerWithAnEarlierTicket(1);
  std::string dir = one->harness().dataDir();
  std::unique_ptr<SalesScreen> two = sellerWithAnEarlierTicket(2, dir);
  std::vector<Bet> bets1, bets2;
  std::set<double> serialsBefore;
  std::map<std::string, int64_t> soldBefore;
  std::pair<int64_t, int64_t> countersBefore;
  crashimage::Files before;

  // Each terminal's ticket entered, and the tables as they are now taken as the "before".
  void enterTickets(std::vector<Bet> first, std::vector<Bet> second) {
    bets1 = std::move(first);
    bets2 = std::move(second);
    enter(*one, bets1);
    enter(*two, bets2);
    soldBefore = soldNow(one->s.t.names(), &serialsBefore);
    countersBefore = countersOf(one->s.t.names(), "AAA", "3");
    before = crashimage::snapshot(dir);
  }
  // The earlier tickets made durable (terminal 1's by terminal 2's earlier store) and each
  // terminal's ticket entered; then, their changes recorded, terminal 1's ticket stored, its tables
  // written in place and not yet on disk, and `next`, what the terminals do after it.
  std::vector<crashimage::Op> afterTheFirstInPlace(const std::function<void()>& next) {
    store::settleWritten(two->s, store::ticketJournal(two->s));
    enterTickets({{"AAA", "3", "123", 1.00}, {"AAA", "3", "4*7", 0.50}},
                 {{"AAA", "3", "123", 0.20}, {"AAA", "3", "555", 0.30}});
    crashimage::Recorder rec(dir);
    EXPECT_EQ(sales::storeAndPrintTicket(one->s, one->st), sales::TicketOutcome::Stored);
    EXPECT_TRUE(qbtest::journalHeld(dir + "/CAJA_1.JRN"));
    next();
    return std::move(rec.ops);
  }
  // Every image a cut after any of `ops` may leave restarted, both tickets whole or absent.
  void expectEveryImageSound(const std::vector<crashimage::Op>& ops) {
    one->s.t.areas().closeAll();
    two->s.t.areas().closeAll();
    listOps(ops);
    qbtest::TempDir scratch;
    expectTickets(one->s.t.names(), {{bets1, one->st.serial}, {bets2, two->st.serial}}, soldBefore, serialsBefore,
                  countersBefore, scratch.path());
    if (::testing::Test::HasFatalFailure()) return;
    crashimage::expectEveryImageSound(
        before, ops, scratch.path(), [](const std::string& d, const std::string& t) { return restartTerminals(d, t, 2); },
        kImageCheck);
  }
};

// Two terminals storing a ticket each at the same time, cut by a power failure after any change of
// either: their writes not yet synced (the index pages above all, which a step does not wait for)
// cross in one image, and after both restart each ticket is whole or absent.
TEST(PowerCut, TwoTerminalsStoringAtOnceAreEachWholeOrAbsentAfterTheRestart) {
  StoreBoot boot;
  TwoSellers t;
  t.enterTickets({{"AAA", "3", "123", 1.00}, {"AAA", "3", "4*7", 0.50}},
                 {{"AAA", "3", "123", 0.20}, {"AAA", "3", "555", 0.30}, {"AAA", "3", "777", 0.10}});
  std::vector<crashimage::Op> ops;
  {
    crashimage::Recorder rec(t.dir);
    sales::TicketOutcome first{}, second{};
    std::thread a([&] { first = sales::storeAndPrintTicket(t.one->s, t.one->st); });
    std::thread b([&] { second = sales::storeAndPrintTicket(t.two->s, t.two->st); });
    a.join();
    b.join();
    ASSERT_EQ(first, sales::TicketOutcome::Stored);
    ASSERT_EQ(second, sales::TicketOutcome::Stored);
    ops = std::move(rec.ops);
  }
  std::set<std::string> writers;  // the journals written: both terminals' changes are in the list
  for (const crashimage::Op& op : ops)
    if (op.kind == qbtest::ChangeKind::Write && op.name.size() > 4 && op.name.compare(op.name.size() - 4, 4, ".JRN") == 0)
      writers.insert(op.name);
  ASSERT_EQ(writers, (std::set<std::string>{"CAJA_1.JRN", "CAJA_2.JRN"}));
  t.expectEveryImageSound(ops);
}

// Two terminals storing one after the other, each ticket's tables left in the machine's cache
// after its journal: the second store makes the first ticket's tables and journal durable before it
// writes over the same sold amounts, so that no image has the first journal to replay over the
// second ticket's amounts. Cut after any change of either, and of the second's own forcing to disk.
TEST(PowerCut, ASecondStoreAfterOneWrittenInPlaceLeavesBothWholeOrAbsent) {
  StoreBoot boot;
  TwoSellers t;
  const std::vector<crashimage::Op> ops = t.afterTheFirstInPlace([&] {
    ASSERT_EQ(sales::storeAndPrintTicket(t.two->s, t.two->st), sales::TicketOutcome::Stored);
    EXPECT_FALSE(qbtest::journalHeld(t.dir + "/CAJA_1.JRN"));  // made durable by the second store
    EXPECT_EQ(store::settleWritten(t.two->s, store::ticketJournal(t.two->s)), store::Finish::Finished);
  });
  if (::testing::Test::HasFailure()) return;
  t.expectEveryImageSound(ops);
}

// A ticket's tables made durable by its own terminal (the sales screen before its next key) while
// another terminal stores a ticket on the same tables and makes it durable in turn, begun once the
// first is forcing its files to disk, their changes crossed in one list: the other's store makes
// the first durable (or waits until it is) before it writes in place, and a cut after any change of
// either leaves both tickets whole or absent.
TEST(PowerCut, AStoreMadeDurableWhileAnotherTerminalStoresLeavesBothWholeOrAbsent) {
  StoreBoot boot;
  TwoSellers t;
  const std::vector<crashimage::Op> ops = t.afterTheFirstInPlace([&] {
    std::promise<void> forcing;
    std::future<void> forcingBegun = forcing.get_future();
    std::atomic<bool> told{false};
    qbtest::disk().beforeSync = [&](int) {
      if (!told.exchange(true)) forcing.set_value();
    };
    sales::TicketOutcome second{};
    std::thread one([&] { store::settleWritten(t.one->s, store::ticketJournal(t.one->s)); });
    std::thread two([&] {
      forcingBegun.wait();
      second = sales::storeAndPrintTicket(t.two->s, t.two->st);
      store::settleWritten(t.two->s, store::ticketJournal(t.two->s));
    });
    one.join();
    if (!told.exchange(true)) forcing.set_value();  // it forced nothing: the test fails below
    two.join();
    qbtest::disk().beforeSync = nullptr;
    EXPECT_EQ(second, sales::TicketOutcome::Stored);
    EXPECT_FALSE(qbtest::journalHeld(t.dir + "/CAJA_1.JRN"));
    EXPECT_FALSE(qbtest::journalHeld(t.dir + "/CAJA_2.JRN"));
  });
  if (::testing::Test::HasFailure()) return;
  // The second journal (and every write in place after it) only once the first is durable.
  size_t firstDurable = 0, secondBegun = 0;
  for (size_t i = 0; i < ops.size(); ++i) {
    if (ops[i].kind == qbtest::ChangeKind::Sync && ops[i].name == "CAJA_1.JRN") firstDurable = i;
    if (ops[i].kind == qbtest::ChangeKind::Write && ops[i].name == "CAJA_2.JRN" && ops[i].offset == 0 && !secondBegun)
      secondBegun = i;
  }
  EXPECT_LT(firstDurable, secondBegun);
  t.expectEveryImageSound(ops);
}

}  // namespace
}  // namespace salestest
