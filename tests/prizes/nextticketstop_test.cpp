// F2's making ready for the next ticket stopped at each of its writes while the other terminals go
// on working. After a ticket is stored and printed, F2 makes the sales tables ready for the next
// one (sales::readyForNextTicket): the work table emptied, the next serial, a closing record
// ("CIERRE LOT") for every lottery whose closing time has come. Terminal 1 opens its sales before
// lottery DDD closes, sells a ticket with F2 once it has closed, and is killed at each write of
// the making ready in turn; terminal 2, in a process of its own, then sells, pays or compacts, or
// sells at a sales screen it opened before the stop (its tables open across the stop); then
// terminal 1 starts again and sells another ticket. Its first ticket is whole and there once,
// DDD is closed by exactly one whole record whoever wrote it, terminal 2's work stays as it was
// done, the work table takes the next ticket, and every index agrees with its table (checked by
// Perl's XBase::Index).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/expr/keyfuncs.h"
#include "tests/support/testdisk.h"
#include "sales/salestables.h"
#include "sales/ticketsave.h"
#include "stoppedday.h"
#include "tests/sales/storecheck.h"
#include "tests/support/child.h"
#include "tests/support/killedchild.h"
#include "tests/support/tempdir.h"

using namespace rt::literals;

namespace stoppedtest {
namespace {

constexpr int kOpenedAt = 8 * 3600 + 55 * 60;  // terminal 1 opens its sales: DDD still sells
constexpr int kNow = 9 * 3600;                 // DDD's closing time, every terminal's clock after it

const std::vector<shell::Bet> kFirstTicket{{"CAR", "3", "456", 2.00_bs, " "}, {"CAR", "3", "123", 0.20_bs, " "}};
// Sorted through the work table after the restart: it must take a ticket again.
const std::vector<shell::Bet> kSecondTicket{{"CAR", "3", "789", 1.00_bs, " "}, {"CAR", "3", "111", 0.50_bs, " "}};

// The stopped-terminal day with lottery DDD, closing at 9:00 AM and not yet closed, made once per
// process and copied for every round.
const Dirs& dayWithALotteryClosing() {
  static qbtest::TempDir* scratch = new qbtest::TempDir;
  static const Dirs made = [] {
    const Dirs d = copyOfDay(scratch->path());
    rt::testing::HarnessOptions o;
    o.dataDir = d.data;
    prizetest::Day m(o);
    m.add("LOTERIAS", {"LOTERIAS", "HORA"},
          {{"LOTERIA", prizetest::txt("DDD")}, {"NOMBRE", prizetest::txt("LOTERIA DDD")},
           {"HORA_APERT", prizetest::txt("06:00A")}, {"HORA_CIERR", prizetest::txt("09:00A")},
           {"CERRADA", prizetest::txt("N")}});
    m.s.t.areas().closeAll();
    return d;
  }();
  return made;
}

// Terminal 1's F2 as the key runs it: the ticket stored and printed at 9:00 on sales opened at
// 8:55, then the tables made ready for the next ticket with `kill` set (killedchild.h) for that
// making ready alone. Exit 86 when it was killed, 0 when the making ready ended first.
int killedF2(const Dirs& d, const std::function<void()>& kill) {
  return qbtest::exitOfChild([&] {
    auto t = salestest::terminalOn(d.data, 1, kOpenedAt);
    if (!t) return 2;
    t->harness().clock().set(t->today(), kNow);
    t->st.ticket = kFirstTicket;
    if (sales::storeAndPrintTicket(t->s, t->st) != sales::TicketOutcome::Stored) return 3;
    kill();
    const bool ready = sales::readyForNextTicket(t->s, t->st);
    qbtest::stopKilling();
    return ready ? 0 : 4;
  });
}

// Terminal 1 started again: its start-up recovery, then its sales opened and a ticket sold with
// F2, the tables made ready after it. What went wrong ("" when nothing).
std::string restartAndSell(const Dirs& d) {
  startUp(d, 1);
  auto t = salestest::terminalOn(d.data, 1, kNow);
  if (!t) return "terminal 1 could not open its sales again; ";
  t->st.ticket = kSecondTicket;
  if (sales::storeAndPrintTicket(t->s, t->st) != sales::TicketOutcome::Stored)
    return "terminal 1's next ticket was not stored; ";
  if (!sales::readyForNextTicket(t->s, t->st)) return "terminal 1 was not made ready after its next ticket; ";
  rt::WorkArea& work = t->s.t.areas().area(sales::area::TEMPORAL);
  std::string problems;
  if (work.recCount() != 0 || work.orderCount() != 1) problems += "the work table is not empty and indexed; ";
  t->s.t.areas().closeAll();
  return problems;
}

// Terminal 1's two tickets, each whole, once, under serials of their own.
std::string ticketsOfTerminalOne(const std::string& dir) {
  std::map<std::string, std::multiset<std::string>> bySerial;
  for (const std::string& line : linesOf(dir, "1")) {
    const size_t space = line.find(' ');
    bySerial[line.substr(0, space)].insert(line.substr(space + 1));
  }
  const std::set<std::multiset<std::string>> want{{"CAR 123 20", "CAR 456 200"}, {"CAR 111 50", "CAR 789 100"}};
  std::set<std::multiset<std::string>> have;
  for (const auto& [serial, lines] : bySerial) have.insert(lines);
  if (bySerial.size() != 2 || have != want) {
    std::string all;
    for (const std::string& line : linesOf(dir, "1")) all += line + ", ";
    return "terminal 1's lines are " + all + "; ";
  }
  return "";
}

// The day's closing records: DDD's once, whole; no other lottery closed; no blank record.
std::string closingRecords(const std::string& dir, rt::Date today) {
  std::string problems;
  int ddd = 0;
  for (const auto& r : live(dir, "ILISTAS")) {
    if (text(r, "LOTERIA").empty()) {
      problems += "a blank ILISTAS record; ";
      continue;
    }
    if (r.at("FECHA").asDate() != today) continue;
    if (text(r, "LOTERIA") != "DDD") problems += text(r, "LOTERIA") + " closed; ";
    else if (text(r, "TIPO") != "3" || text(r, "HORA") != "CIERRE LOT") problems += "a DDD record of " + text(r, "HORA") + "; ";
    else ++ddd;
  }
  if (ddd != 1) problems += "DDD closed " + std::to_string(ddd) + " times; ";
  return problems;
}

// Terminal 2 at its sales screen since 8:55, before terminal 1's stop (DDD not yet closed then),
// selling CAR 456 3.00 with F2 once told: its tables stay open across the stop, as a window's do.
// Exit 0 when its ticket was stored and its tables made ready after it.
int sellsOnAScreenOpenBefore(const Dirs& d, const std::string& serialFile, const qbtest::Child::Link& line) {
  auto t = salestest::terminalOn(d.data, 2, kOpenedAt);
  line.tell(t ? 'r' : 'n');
  if (!t || line.heard() != 'g') return 2;
  t->harness().clock().set(t->today(), kNow);
  t->st.ticket = {{"CAR", "3", "456", 3.00_bs, " "}, {"CAR", "3", "123", 0.10_bs, " "}};
  if (sales::storeAndPrintTicket(t->s, t->st) != sales::TicketOutcome::Stored) return 3;
  std::ofstream(serialFile) << rt::expr::NTOS(t->st.serial, 0);
  if (!sales::readyForNextTicket(t->s, t->st)) return 4;
  t->s.t.areas().closeAll();
  return 0;
}

// What terminal 2 does between terminal 1's stop and its restart: one of the day's (sells, pays,
// compacts), or sells at a screen it opened before the stop.
struct Meanwhile {
  const Between* between;  // its act after the stop, and what must stay of it
  bool screenOpenBefore;   // the act is sellsOnAScreenOpenBefore (kSells says what must stay)
  const char* name;
};

const Meanwhile kMeanwhile[] = {{&kSells, false, "sells"},
                                {&kPays, false, "pays"},
                                {&kCompacts, false, "compacts"},
                                {&kSells, true, "sells at a screen open since before the stop"}};

// One round: the day copied, terminal 1's F2 killed where `kill` says in the making ready,
// terminal 2 at work in its own process, terminal 1 started again and selling; what went wrong
// ("" when nothing), and whether terminal 1 was killed. The tables and indexes then saved in
// `snapshot` (when given).
std::string round(const std::function<void()>& kill, const Meanwhile& meanwhile, const std::string& scratch,
                  const std::string& snapshot, bool& killed) {
  const Dirs d = copyOfDay(scratch, dayWithALotteryClosing());
  const std::string serialFile = scratch + "/serial";
  std::unique_ptr<qbtest::Child> early;
  if (meanwhile.screenOpenBefore) {
    early = std::make_unique<qbtest::Child>(
        [&](const qbtest::Child::Link& line) { return sellsOnAScreenOpenBefore(d, serialFile, line); });
    if (early->heard() != 'r') return "terminal 2 could not open its sales";
  }
  const int code = killedF2(d, kill);
  killed = code == qbtest::kKilledExit;
  if (code != 0 && !killed) return "terminal 1's F2 ended with " + std::to_string(code);
  const Between& between = *meanwhile.between;
  if (early) early->tell('g');
  if ((early ? early->exitCode() : qbtest::exitOfChild([&] { return between.act(d, serialFile) ? 0 : 1; })) != 0)
    return std::string("terminal 2 could not do what it ") + meanwhile.name;
  std::string problems = restartAndSell(d);
  problems += ticketsOfTerminalOne(d.data);
  problems += closingRecords(d.data, rt::testing::HarnessOptions{}.today);
  problems += between.stays(d.data, serialFile) + invariants(d.data);
  if (!snapshot.empty()) saveSnapshot(d.data, snapshot);
  return problems;
}

// The kill at each write of the making ready in turn, terminal 2 selling, paying, compacting and
// selling at a screen open since before the stop in turn between the kill and the restart.
TEST(NextTicketStopped, EveryWriteLeavesTheTicketWholeAndTheLotteryClosedOnce) {
  qbtest::TempDir scratch;
  int n = 1;
  for (bool killed = true; killed; ++n) {
    ASSERT_LT(n, 100) << "the making ready never ended";
    const Meanwhile& meanwhile = kMeanwhile[n % 4];
    char snapshot[32];
    std::snprintf(snapshot, sizeof snapshot, "/snapshots/%03d", n);
    qbtest::TempDir round_;
    const std::string problems =
        round([n] { qbtest::killAtWrite(n); }, meanwhile, round_.path(), scratch.path() + snapshot, killed);
    EXPECT_EQ(problems, "") << "killed at write " << n << ", terminal 2 " << meanwhile.name;
  }
  ::testing::Test::RecordProperty("kill_points", n - 2);
  EXPECT_GT(n, 4);  // the closing record's writes, each one tried
  expectIndexesAgree(scratch.path(), scratch.path() + "/snapshots");
}

// Killed once DDD's closing record is whole and counted, before its key is in the index; terminal
// 2, its sales screen open since before with the index as it was, sells: the making ready after
// its ticket finds DDD closed and does not close it again, and so do both terminals after.
TEST(NextTicketStopped, AClosingRecordWithoutItsKeyIsNotWrittenAgainByAnOpenScreen) {
  qbtest::TempDir scratch;
  bool killed = false;
  const auto afterTheCount = [] {
    qbtest::killWhen([writes = 0](const qbtest::FileChange& c) mutable {
      return qbtest::changes(c, "ILISTAS.DBF") && ++writes == 2;
    });
  };
  EXPECT_EQ(round(afterTheCount, kMeanwhile[3], scratch.path(), "", killed), "");
  EXPECT_TRUE(killed);
}

}  // namespace
}  // namespace stoppedtest
