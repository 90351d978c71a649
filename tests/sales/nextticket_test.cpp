// The sales screen after F2 stored and printed a ticket: its tables made ready for the next ticket
// with the tables kept open (the work table empty and indexed, the next serial, lotteries past
// their closing time closed), nothing of the terminal's own work table forced to disk, and every
// change another terminal made meanwhile, in a process of its own, seen by the next ticket.
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/testdisk.h"
#include "runtime/keys/keys.h"
#include "runtime/value/number.h"
#include "sales/functionkeys.h"
#include "sales/ticketsave.h"
#include "screenfixture.h"
#include "storecheck.h"
#include "tests/support/child.h"

using namespace rt::literals;

namespace salestest {
namespace {

constexpr int at(int h, int m) { return h * 3600 + m * 60; }

// F2 as the seller presses it on the ticket in progress, a key put ready for each window that
// waits for one (the keys left over are dropped); the action that follows.
sales::KeyAction pressF2(SalesScreen& w) {
  w.harness().press({rt::key::Enter, rt::key::Enter, rt::key::Enter, rt::key::Enter});
  const sales::KeyAction action = sales::dispatchKey(w.s, w.st, rt::key::F2, sales::FieldEnded::Lottery);
  w.s.t.keyboard().clearTypeAhead();
  return action;
}

// ILISTAS records of today for a lottery.
int issued(const std::string& dir, const std::string& code, rt::Date today) {
  rt::fs::Names names(dir, qbtest::disk());
  rt::WorkArea a(names);
  EXPECT_TRUE(a.open("ILISTAS", rt::OpenMode::Shared));
  int n = 0;
  for (a.goTop(); !a.eof(); a.skip()) n += a.field("LOTERIA").asText() == code && a.field("FECHA").asDate() == today;
  return n;
}

class NextTicket : public ::testing::Test {
 protected:
  NextTicket() {
    w.lottery("BBB", false, "06:00A", "11:00P");
    w.mode("BBB", "3");
    w.limits("BBB", "3", 900);
    w.limits("AAA", "3", 900);
    w.openScreen();
  }
  SalesScreen w;
};

// A ticket of more bets than a page of the work table's index holds: stored sorted and printed,
// then the screen ready for the next ticket on the very tables it had open (none closed and opened
// again), the work table empty and still indexed, the next serial taken. Neither the work table
// nor its index is forced to disk, nor journalled.
TEST_F(NextTicket, TheTablesStayOpenAndTheWorkTableIsNeverForced) {
  std::vector<const rt::dbf::Table*> before;
  for (int n = 1; n <= 13; ++n) before.push_back(&w.s.t.areas().area(n).tableForReads());
  for (int k = 79; k >= 0; --k) bet(w.st, k % 2 ? "BBB" : "AAA", "3", rt::expr::NTOS(k, 3), 1);
  std::vector<std::string> synced;
  qbtest::disk().beforeSync = [&](int fd) { synced.push_back(fileOf(fd)); };
  const sales::KeyAction action = pressF2(w);
  qbtest::disk().beforeSync = nullptr;
  ASSERT_EQ(action, sales::KeyAction::Restart);
  EXPECT_EQ(w.st.bets(), 0);
  EXPECT_EQ(w.st.serial, 2);
  const std::string printed = w.harness().printed();
  EXPECT_LT(printed.find("AAA"), printed.find("BBB"));  // sorted by lottery through the work table
  for (const std::string& f : synced) EXPECT_TRUE(f != "CAJA_1.DBF" && f != "CAJA_1.NTX" && f != "CAJA_1.NTJ") << f;
  EXPECT_FALSE(std::ifstream(w.harness().path("CAJA_1.NTJ")).good());
  for (int n = 1; n <= 13; ++n) EXPECT_EQ(&w.s.t.areas().area(n).tableForReads(), before[n - 1]) << n;
  EXPECT_EQ(w.s.t.areas().selected(), sales::area::LOTERIAS);
  rt::WorkArea& work = w.s.t.areas().area(sales::area::TEMPORAL);
  EXPECT_EQ(work.recCount(), 0u);
  ASSERT_EQ(work.orderCount(), 1u);
  // The index follows the next ticket's sort.
  bet(w.st, "BBB", "3", "500", 1);
  bet(w.st, "AAA", "3", "900", 1);
  sales::sortTicket(w.s, w.st);
  EXPECT_EQ(w.st.ticket[0].lottery, "AAA");
  EXPECT_EQ(work.recCount(), 2u);
  const Stored stored = readStored(w.s.t.names());
  EXPECT_EQ(stored.linesOf.at(1), 80);
}

// Where each table stands once made ready for the next ticket: where an opening of the sales
// tables leaves it (the serials at the last one, the lotteries past the closing pass, the others at
// their top in their first index), and so does a step on from there.
TEST_F(NextTicket, EachTableStandsWhereAnOpeningLeavesIt) {
  struct Position {
    uint32_t recno;
    bool eof, bof, found;
    int order;
    std::string record;
    bool operator==(const Position&) const = default;
  };
  auto positions = [&] {
    std::vector<Position> all;
    for (int n = 1; n <= 13; ++n) {
      rt::WorkArea& a = w.s.t.areas().area(n);
      if (!a.isOpen() || n == sales::area::TEMPORAL) {  // the work table: empty either way
        all.push_back({});
        continue;
      }
      all.push_back({a.recno(), a.eof(), a.bof(), a.found(), a.order(), a.recordBytes()});
    }
    return all;
  };
  auto onOne = [&] {  // every open table one record on
    for (int n = 1; n <= 13; ++n)
      if (w.s.t.areas().area(n).isOpen()) w.s.t.areas().area(n).skip();
    return positions();
  };
  ASSERT_TRUE(w.st.issuedLists);
  for (const char* number : {"123", "456", "789"}) {
    bet(w.st, "AAA", "3", number, 1);
    bet(w.st, "BBB", "3", number, 1);
    ASSERT_EQ(pressF2(w), sales::KeyAction::Restart);
    const std::vector<Position> ready = positions();
    const std::vector<Position> readyThenOn = onOne();
    ASSERT_TRUE(sales::openSalesTables(w.s, w.st));
    const std::vector<Position> opened = positions();
    const std::vector<Position> openedThenOn = onOne();
    ASSERT_TRUE(sales::readyForNextTicket(w.s, w.st));
    const std::vector<Position> again = positions();
    for (int n = 1; n <= 13; ++n) {
      EXPECT_TRUE(ready[n - 1] == opened[n - 1]) << "area " << n << " after " << number;
      EXPECT_TRUE(readyThenOn[n - 1] == openedThenOn[n - 1]) << "area " << n << " one on after " << number;
      EXPECT_TRUE(again[n - 1] == opened[n - 1]) << "area " << n << " made ready again after " << number;
    }
  }
  EXPECT_EQ(w.s.t.areas().area(sales::area::SERIALES).field("SERIAL").asNumber(), 3);
}

// A lottery whose closing time comes while the seller sells is closed by the next F2, as every
// opening of the sales tables closes it; the lottery already closed gets no second record.
TEST_F(NextTicket, ALotteryPastItsClosingTimeIsClosedAfterTheNextTicket) {
  w.lottery("CCC", false, "06:00A", "09:30A");
  w.mode("CCC", "3");
  bet(w.st, "AAA", "3", "123", 1);
  ASSERT_EQ(pressF2(w), sales::KeyAction::Restart);
  EXPECT_EQ(issued(w.harness().dataDir(), "CCC", w.today()), 0);
  w.harness().clock().set(w.today(), at(9, 30));
  bet(w.st, "AAA", "3", "124", 1);
  ASSERT_EQ(pressF2(w), sales::KeyAction::Restart);
  EXPECT_EQ(issued(w.harness().dataDir(), "CCC", w.today()), 1);
  bet(w.st, "AAA", "3", "125", 1);
  ASSERT_EQ(pressF2(w), sales::KeyAction::Restart);
  EXPECT_EQ(issued(w.harness().dataDir(), "CCC", w.today()), 1);
}

// An area no longer open as the opening left it: everything is opened afresh, as at the opening.
TEST_F(NextTicket, AnAreaClosedMeanwhileIsOpenedAgain) {
  w.s.t.areas().area(sales::area::GRUPOS).close();
  ASSERT_TRUE(sales::readyForNextTicket(w.s, w.st));
  EXPECT_EQ(w.s.t.areas().area(sales::area::GRUPOS).alias(), "GRUPOS");
  EXPECT_EQ(w.s.t.areas().area(sales::area::TEMPORAL).orderCount(), 1u);
}

// Another terminal in a process of its own, between two tickets of this one: it sells a ticket
// (a serial taken), and as the manager lowers AAA's limit to 5.00, closes BBB's list for today
// and moves CCC's closing time to 8:00. The next ticket of this terminal is cut to the new limit,
// then stored under the serial after the other's; BBB and CCC no longer sell; CCC got its closing
// record from this terminal.
int otherTerminal(const std::string& dir) {
  auto other = terminalOn(dir, 2);
  if (!other) return 2;
  bet(other->st, "AAA", "3", "002", 1);
  if (!sales::storeTicketUnprinted(other->s, other->st)) return 3;
  other->s.t.areas().closeAll();
  other->add("ILISTAS", {"ILISTAS"},
             {{"LOTERIA", txt("BBB")}, {"TIPO", txt("3")}, {"FECHA", rt::Value::date(other->today())},
              {"HORA", txt("09:05:00AM")}});
  rt::WorkArea a(other->s.t.names());
  if (!a.open("TODO_POR", rt::OpenMode::Shared)) return 4;
  for (a.goTop(); !a.eof(); a.skip()) {
    if (a.field("LOTERIA").asText() != "AAA") continue;
    a.waitLock();
    a.setField("BOLIVARES2", num(5));
    a.commit();
    a.unlock();
  }
  if (!a.open("LOTERIAS", rt::OpenMode::Shared)) return 5;
  for (a.goTop(); !a.eof(); a.skip()) {
    if (a.field("LOTERIA").asText() != "CCC") continue;
    a.waitLock();
    a.setField("HORA_CIERR", txt("08:00A"));
    a.commit();
    a.unlock();
  }
  a.close();
  return 0;
}

TEST_F(NextTicket, AnotherTerminalsChangesAreSeenByTheNextTicket) {
  w.lottery("CCC", false, "06:00A", "11:00P");
  w.mode("CCC", "3");
  w.limits("CCC", "3", 900);
  bet(w.st, "AAA", "3", "001", 1);
  ASSERT_EQ(pressF2(w), sales::KeyAction::Restart);
  ASSERT_EQ(w.st.serial, 2);

  const std::string dir = w.harness().dataDir();
  ASSERT_EQ(qbtest::Child([&] { return otherTerminal(dir); }).exitCode(), 0);

  // The limit: the bet is cut to what is left and nothing stored; the next F2 stores it.
  bet(w.st, "AAA", "3", "004", 8);
  EXPECT_EQ(pressF2(w), sales::KeyAction::Restart);
  ASSERT_EQ(w.st.bets(), 1);
  EXPECT_EQ(w.st.ticket[0].amount.cents(), 500);
  EXPECT_EQ(pressF2(w), sales::KeyAction::Restart);
  EXPECT_EQ(w.st.bets(), 0);
  EXPECT_EQ(w.st.serial, 4);
  // CCC's new closing time was reached: the making ready after that ticket closed it.
  EXPECT_EQ(issued(w.harness().dataDir(), "CCC", w.today()), 1);
  // The closed lotteries' bets leave the ticket, nothing stored.
  bet(w.st, "BBB", "3", "005", 1);
  bet(w.st, "CCC", "3", "006", 1);
  EXPECT_EQ(pressF2(w), sales::KeyAction::Restart);
  EXPECT_EQ(w.st.bets(), 0);

  w.s.t.areas().closeAll();
  const Stored stored = readStored(w.s.t.names());
  EXPECT_EQ(stored.serials, (std::multiset<double>{1, 2, 3}));
  EXPECT_EQ(stored.lineSums.at("AAA3004"), 500);
  EXPECT_EQ(stored.lineSums.count("BBB3005"), 0u);
  EXPECT_EQ(stored.lineSums.count("CCC3006"), 0u);
}

}  // namespace
}  // namespace salestest
