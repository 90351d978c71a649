// The sales tables in their fixed areas, the next serial, the emptied work table, the closing
// flags and the day's closing of lotteries whose closing time has come.
#include <fstream>

#include <gtest/gtest.h>

#include "runtime/expr/keyfuncs.h"
#include "tests/support/testdisk.h"
#include "runtime/indexorder/ntx_order.h"
#include "screenfixture.h"

namespace salestest {
namespace {

// Seconds since midnight for a clock time, e.g. at(13, 15) = 13*3600 + 15*60 = 47700, the value
// the harness takes as secondsOfDay.
int at(int h, int m) { return h * 3600 + m * 60; }

// ILISTAS records of today for a lottery.
int issuedRecords(Window& w, const std::string& code) {
  // A separate work area on the screen's table names, so the count reads ILISTAS as stored and not
  // through the sales areas.
  rt::WorkArea a(w.s.t.names());
  EXPECT_TRUE(a.open("ILISTAS", rt::OpenMode::Shared));
  int n = 0;
  // Only records for this lottery, dated today and with HORA "CIERRE LOT" are counted, so a list
  // record of another hour does not count.
  for (a.goTop(); !a.eof(); a.skip())
    if (a.field("LOTERIA").asText() == code && a.field("FECHA").asDate() == w.today() &&
        a.field("HORA").asText() == "CIERRE LOT") {
      // Each closing record the opening writes must be of type "3".
      EXPECT_EQ(a.field("TIPO").asText(), "3");
      ++n;
    }
  return n;
}

TEST(SalesTables, OpensEveryTableInItsAreaAndTakesTheNextSerial) {
  SalesScreen w;
  ASSERT_TRUE(sales::openSalesTables(w.s, w.st));
  // With no SERIALES record stored, the serial starts at 1.
  EXPECT_EQ(w.st.serial, 1);
  const char* aliases[] = {"LOTERIAS", "TIPOLOTE", "SERIALES", "DETASERI", "TODO_POR", "BS_NUMER", "NUM_JUGA",
                           "DESC_NUM", "BLOQUEO",  "ILISTAS",  "GRUPOS",   "CAJA_1",   "AGENCIA"};
  // Areas 1 to 13 hold these aliases in this order; the streamed n names the area that failed.
  for (int n = 1; n <= 13; ++n) EXPECT_EQ(w.s.t.areas().area(n).alias(), aliases[n - 1]) << n;
  EXPECT_EQ(w.s.t.areas().selected(), sales::area::LOTERIAS);
  EXPECT_TRUE(w.s.t.areas().area(sales::area::TEMPORAL).exclusive());
  // BS_NUMER's first order comes from BS_NUME2.NTX, not from a file named after the alias.
  EXPECT_EQ(w.s.t.areas().area(sales::area::BS_NUMER).orderAt(1)->fileName(), "BS_NUME2.NTX");
  EXPECT_EQ(w.s.t.areas().defaultMode(), rt::OpenMode::Exclusive);
  EXPECT_EQ(w.s.t.screen().cursorShape(), rt::CursorShape::Block);
}

TEST(SalesTables, NextSerialFollowsTheLastStored) {
  SalesScreen w;
  w.add("SERIALES", {"SERIALES"}, {{"SERIAL", num(1500, 0)}});
  // 12 is added after 1500, yet the serial taken is 1501: it follows the greatest stored serial,
  // not the last appended.
  w.add("SERIALES", {"SERIALES"}, {{"SERIAL", num(12, 0)}});
  ASSERT_TRUE(sales::openSalesTables(w.s, w.st));
  EXPECT_EQ(w.st.serial, 1501);
}

TEST(SalesTables, EmptiesTheTicketWorkTable) {
  SalesScreen w;
  w.add("CAJA_1", {}, {{"LOTERIA", txt("AAA")}, {"TIPO", txt("3")}, {"NUMERO", txt("123")}});
  ASSERT_TRUE(sales::openSalesTables(w.s, w.st));
  rt::WorkArea& work = w.s.t.areas().area(sales::area::TEMPORAL);
  EXPECT_EQ(work.recCount(), 0u);
  // The emptied table keeps exactly one order.
  EXPECT_EQ(work.orderCount(), 1u);
  // The index is built anew and follows appends.
  ASSERT_TRUE(work.append());
  work.setField("LOTERIA", txt("BBB"));
  work.setField("TIPO", txt("2"));
  work.setField("NUMERO", txt("12 "));
  work.commit();
  // The key starts with the lottery and then the type ("BBB" + "2"), so the new record is found
  // right after the append.
  EXPECT_TRUE(work.seek(txt("BBB2")));
}

// What a stop leaves of the work table (never forced to disk): its bets, an index file torn or
// a journal of a change of it. The next opening empties it and builds the index anew.
TEST(SalesTables, TheWorkTableAStopLeftIsEmptiedAndIndexedAgain) {
  SalesScreen w;
  w.add("CAJA_1", {}, {{"LOTERIA", txt("AAA")}, {"TIPO", txt("3")}, {"NUMERO", txt("123")}});
  for (const char* name : {"CAJA_1.NTX", "CAJA_1.NTJ"}) {
    // Index and journal are overwritten with 700 bytes of one repeated byte, which no valid index
    // or journal holds.
    std::ofstream torn(w.harness().path(name), std::ios::binary | std::ios::trunc);
    torn << std::string(700, '\x5a');
  }
  ASSERT_TRUE(sales::openSalesTables(w.s, w.st));
  rt::WorkArea& work = w.s.t.areas().area(sales::area::TEMPORAL);
  EXPECT_EQ(work.recCount(), 0u);
  ASSERT_TRUE(work.append());
  work.setField("LOTERIA", txt("BBB"));
  work.setField("TIPO", txt("3"));
  work.setField("NUMERO", txt("001"));
  // Unlocked, not committed: the seek must still find the record through the rebuilt index.
  work.unlock();
  EXPECT_TRUE(work.seek(txt("BBB3001")));
  w.s.t.areas().closeAll();
  // A fresh area opens the table and its index from disk, so the key must have reached the index
  // file itself.
  rt::WorkArea again(w.s.t.names());
  ASSERT_TRUE(again.open("CAJA_1", rt::OpenMode::Exclusive));
  again.addOrder(rt::indexorder::NtxOrder::open(again, w.s.t.names(), "CAJA_1", rt::expr::Functions::standard()));
  EXPECT_TRUE(again.seek(txt("BBB3001")));
}

// A closing time as the lottery stores it, the clock in seconds of day, and whether the opening
// must record the closing.
struct ClosingCase {
  const char* closing;
  int time;
  bool closed;
};

class ClosingPass : public ::testing::TestWithParam<ClosingCase> {};

TEST_P(ClosingPass, ClosesALotteryOnceItsClosingTimeIsReached) {
  const ClosingCase c = GetParam();
  rt::testing::HarnessOptions o;
  o.secondsOfDay = c.time;
  SalesScreen w(o);
  w.lottery("AAA", false, "06:00A", c.closing);
  ASSERT_TRUE(sales::openSalesTables(w.s, w.st));
  // A closed lottery gets exactly one closing record, and issuedToday reports it.
  EXPECT_EQ(issuedRecords(w, "AAA"), c.closed ? 1 : 0);
  EXPECT_EQ(sales::issuedToday(w.s, w.st, "AAA"), c.closed);
}

INSTANTIATE_TEST_SUITE_P(Times, ClosingPass,
                         ::testing::Values(ClosingCase{"09:30A", at(9, 29), false},
                                           ClosingCase{"09:30A", at(9, 30), true},
                                           ClosingCase{"09:30A", at(15, 0), true},
                                           ClosingCase{"01:15P", at(13, 14), false},
                                           ClosingCase{"01:15P", at(13, 15), true},
                                           ClosingCase{"12:00A", at(12, 0), true},
                                           ClosingCase{"12:30P", at(23, 59), false},
                                           ClosingCase{"      ", at(0, 0), true}));

TEST(SalesTables, ALotteryWithARecordForTodayGetsNoOther) {
  rt::testing::HarnessOptions o;
  o.secondsOfDay = at(20, 0);
  SalesScreen w(o);
  w.lottery("AAA", false, "06:00A", "09:30A");
  // A type "2" record for today already in ILISTAS keeps the opening from adding a closing record,
  // even at 20:00, well after the 09:30A closing.
  w.add("ILISTAS", {"ILISTAS"},
        {{"FECHA", rt::Value::date(w.today())}, {"LOTERIA", txt("AAA")}, {"TIPO", txt("2")},
         {"HORA", txt("10:00:00AM")}});
  ASSERT_TRUE(sales::openSalesTables(w.s, w.st));
  EXPECT_EQ(issuedRecords(w, "AAA"), 0);  // the list record of mode 2 is the only one
  // A second opening adds nothing either.
  w.s.t.areas().closeAll();
  ASSERT_TRUE(sales::openSalesTables(w.s, w.st));
  EXPECT_EQ(issuedRecords(w, "AAA"), 0);
}

TEST(SalesTables, ClosingFlagsFollowTheClock) {
  rt::testing::HarnessOptions o;
  o.secondsOfDay = at(12, 0);
  SalesScreen w(o);
  w.lottery("AAA", false, "06:00A", "11:00A");
  w.lottery("BBB", false, "06:00A", "03:00P");
  w.lottery("CCC", false, "06:00A", "      ");
  // Area 1 is selected first; after the marking it must be closed, and no LOTERIAS record may stay
  // locked.
  w.s.t.areas().select(1);
  const uint64_t syncs = qbtest::disk().syncs();
  ASSERT_TRUE(sales::markClosedLotteries(w.s));
  // The disk sync count grows by exactly one however many lotteries change.
  EXPECT_EQ(qbtest::disk().syncs() - syncs, 1u);  // one commit for all the lotteries
  EXPECT_FALSE(w.s.t.areas().area(1).isOpen());
  rt::WorkArea a(w.s.t.names());
  ASSERT_TRUE(a.open("LOTERIAS", rt::OpenMode::Shared));
  std::string flags;
  for (a.goTop(); !a.eof(); a.skip()) {
    flags += a.field("CERRADA").asText();
    EXPECT_FALSE(a.isLocked(a.recno()));
  }
  // In record order: AAA closed at 11:00A by noon gives S, BBB at 03:00P gives N, and CCC with a
  // blank closing gives S.
  EXPECT_EQ(flags, "SNS");
}

TEST(SalesTables, CurrentTimeKeySortsAsTheClosingTimes) {
  rt::testing::HarnessOptions o;
  o.secondsOfDay = at(13, 5);
  SalesScreen w(o);
  // At 13:05 the key equals IHORA("01:05P"), so it compares directly with the stored closing keys.
  EXPECT_EQ(sales::currentTimeKey(w.s.t.clock()), rt::expr::IHORA("01:05P"));
}

}  // namespace
}  // namespace salestest
