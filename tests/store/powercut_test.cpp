// A ticket's store cut by a power failure after any of its changes: every disk image such a cut
// may leave (synced data kept; unsynced data lost, kept, kept by pages or torn) restarted as a new
// boot, then checked with readers no code of ours wrote. QB_POWERCUT_OPS=1 lists the recorded
// changes (see also tests/support/powercutrun.h).
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/expr/keyfuncs.h"
#include "runtime/fs/bootid.h"
#include "runtime/fs/fs.h"
#include "runtime/value/number.h"
#include "sales/ticketsave.h"
#include "store/storerecovery.h"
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

// The start-up of terminal 1 on an image, in a process of its own as after a reboot. Exit 0, 4
// when the store journal is still there, 5 when the recovery threw (what it threw in `thrown`).
int restartOn(const std::string& dir, const std::string& thrown) {
  std::unique_ptr<SalesScreen> again;
  try {
    rt::testing::HarnessOptions o;
    o.dataDir = dir;
    again = std::make_unique<SalesScreen>(o);
    again->s.g.arch_tem = "CAJA_1";
    again->s.g.nven = "1";
    rt::fs::bootIdentityOverride() = kNextBoot;
    store::recoverInterruptedStore(again->s);
    return qbtest::journalHeld(dir + "/CAJA_1.JRN") ? 4 : 0;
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
// readable, the ticket whole (its record and all its lines) or absent, serials unique, every
// touched number sold at its earlier amount plus, when the ticket is there, its bets.
const char* const kImageCheck = R"PY(
import sys, os, collections
from dbfread import DBF
top = sys.argv[1]
exp = open(os.path.join(top, '..', 'expect')).read().split('\n')
serial, nlines, nserials = [int(x) for x in exp[0].split()]
want = {}
for l in exp[1:]:
  if l.strip():
    k, b, w = l.split(); want[k] = (int(b), int(w))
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
    there = serial in serials
    if len(serials) != nserials + (1 if there else 0): problems.append(sub + ': %d tickets' % len(serials))
    lines = collections.Counter(int(r['SERIAL']) for r in rows('DETASERI') if not blank(r, 'SERIAL'))
    if lines.get(serial, 0) != (nlines if there else 0):
      problems.append(sub + ': ticket %s with %d lines' % ('there' if there else 'absent', lines.get(serial, 0)))
    for s in lines:
      if s not in serials: problems.append(sub + ': lines of a missing ticket %d' % s)
    sold = collections.Counter()
    for r in rows('NUM_JUGA'):
      if blank(r, 'LOTERIA') or r['NUMERO'] is None: problems.append(sub + ': a blank record in NUM_JUGA'); continue
      k = r['LOTERIA'] + r['TIPO'] + '%03d' % int(r['NUMERO'])
      if k in sold: problems.append(sub + ': two sold records for ' + k)
      sold[k] += round(r['BOLIVARES'] * 100)
    modes = dict(((r['LOTERIA'] or '') + (r['TIPO'] or ''), r) for r in rows('TIPOLOTE'))
    for k, (b, w) in sorted(want.items()):
      if k.startswith('T:'):  # a mode's play counters: T:<lottery+mode>:J (plays) or :M (amount)
        _, mode, f = k.split(':'); r = modes.get(mode, {})
        v = int(r.get('ACUM_JUEGO') or 0) if f == 'J' else round((r.get('ACUM_MONTO') or 0) * 100)
        if v != (w if there else b): problems.append(sub + ': %s counter %s is %d, not %d' % (mode, f, v, w if there else b))
        continue
      if sold.get(k, 0) != (w if there else b):
        problems.append(sub + ': %s sold %d, not %d' % (k, sold.get(k, 0), w if there else b))
  except Exception as e:
    problems.append(sub + ': unreadable: %r' % e)
print('\n'.join(problems) if problems else 'OK')
)PY";

TEST(PowerCut, AStoreCutAtAnyPointIsWholeOrAbsentAfterTheRestart) {
  crashimage::PlainWrites plain;
  rt::fs::bootIdentityOverride() = kStoreBoot;
  struct BootBack {
    ~BootBack() { rt::fs::bootIdentityOverride().reset(); }
  } bootBack;
  SalesScreen w;
  w.lottery("AAA");
  w.mode("AAA", "3");
  w.limits("AAA", "3", 900);
  ASSERT_TRUE(sales::openSalesTables(w.s, w.st));
  sales::drawSalesFrame(w.s, w.st, false);
  // An earlier ticket, so that the recorded one adds to sold amounts that exist and makes new ones.
  const std::vector<Bet> earlier{{"AAA", "3", "123", 1.00}, {"AAA", "3", "555", 0.50}, {"AAA", "3", "402", 0.10}};
  const std::vector<Bet> bets{{"AAA", "3", "123", 1.00}, {"AAA", "3", "4*7", 0.50}, {"AAA", "3", "123", 0.20},
                              {"AAA", "3", "555", 0.30}};
  for (const std::vector<Bet>* t : {&earlier, &bets}) {
    sales::startTicket(w.st);
    for (const Bet& b : *t) w.st.ticket.push_back({b.lot, b.tip, b.num, b.amount, " "});
    if (t == &bets) break;
    ASSERT_EQ(sales::storeAndPrintTicket(w.s, w.st), sales::TicketOutcome::Stored);
  }
  const std::string dir = w.harness().dataDir();
  std::set<double> serialsBefore;
  const auto soldBefore = soldNow(w.s.t.names(), &serialsBefore);
  const auto countersBefore = countersOf(w.s.t.names(), "AAA", "3");
  const crashimage::Files before = crashimage::snapshot(dir);
  std::vector<crashimage::Op> ops;
  {
    crashimage::Recorder rec(dir);
    ASSERT_EQ(sales::storeAndPrintTicket(w.s, w.st), sales::TicketOutcome::Stored);
    ops = std::move(rec.ops);
  }
  w.s.t.areas().closeAll();
  std::set<double> serialsAfter;
  const auto soldAfter = soldNow(w.s.t.names(), &serialsAfter);
  ASSERT_EQ(serialsAfter.size(), serialsBefore.size() + 1);
  const double serial = *serialsAfter.rbegin();

  // What the ticket adds, from its bets: the earlier amount plus these when it is there.
  std::map<std::string, std::pair<int64_t, int64_t>> want;
  for (const Bet& b : bets)
    for (int n : covered(b.num)) {
      const std::string k = soldKey(b.lot, b.tip, n);
      auto [it, added] = want.try_emplace(k, soldBefore.count(k) ? soldBefore.at(k) : 0, 0);
      if (added) it->second.second = it->second.first;
      it->second.second += rt::toCents(b.amount);
    }
  for (const auto& [k, amounts] : want) EXPECT_EQ(soldAfter.at(k), amounts.second) << k;
  // And its mode's play counters: one play per bet, its amount.
  int64_t betCents = 0;
  for (const Bet& b : bets) betCents += rt::toCents(b.amount);
  const auto [plays, cents] = countersBefore;
  want["T:AAA3:J"] = {plays, plays + static_cast<int64_t>(bets.size())};
  want["T:AAA3:M"] = {cents, cents + betCents};
  EXPECT_EQ(countersOf(w.s.t.names(), "AAA", "3"), std::make_pair(plays + static_cast<int64_t>(bets.size()), cents + betCents));
  ASSERT_GT(ops.size(), 20u) << "the store's changes were not seen";
  if (std::getenv("QB_POWERCUT_OPS"))
    for (size_t i = 0; i < ops.size(); ++i) std::cout << i + 1 << " " << crashimage::describe(ops[i]) << "\n";

  qbtest::TempDir scratch;
  {
    std::ostringstream e;
    e << static_cast<long long>(serial) << " " << bets.size() << " " << serialsBefore.size() << "\n";
    for (const auto& [k, amounts] : want) e << k << " " << amounts.first << " " << amounts.second << "\n";
    std::ofstream(scratch.path() + "/expect") << e.str();
  }

  // Each image restarted in a child as the next boot, then read.
  crashimage::expectEveryImageSound(before, ops, scratch.path(), restartOn, kImageCheck);
}

}  // namespace
}  // namespace salestest
