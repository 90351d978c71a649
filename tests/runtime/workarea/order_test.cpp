// Work areas with orders: key-order movement, seeks, and every open order kept in step on
// appends, field changes, pack and zap.
#include <gtest/gtest.h>

#include "runtime/value/error.h"
#include "runtime/value/number.h"
#include "runtime/workarea/workarea.h"
#include "tests/runtime/workarea/fixture.h"
#include "tests/runtime/workarea/map_order.h"

namespace rt::testing {
namespace {

// byNumero feeds the NUMERO orders; bySerial is used only when the orders are attached again in
// the pack test.
std::string byNumero(const WorkArea& a) { return a.field("NUMERO").asText(); }
std::string bySerial(const WorkArea& a) { return a.field("SERIAL").asText(); }

// NUMERO in record order is 300, 100, 200, 100, 250. Two orders are attached, NUMERO first and
// then SERIAL as eight-wide number text. TearDown checks that both still hold one entry per record
// under its current key.
class Orders : public DataDir {
 protected:
  void SetUp() override {
    create("VENTAS.DBF");
    ASSERT_TRUE(a.open("VENTAS", OpenMode::Shared));
    fill(a, {"300", "100", "200", "100", "250"});
    numero = MapOrder::attach(a, "NUMERO", [](const WorkArea& w) { return byNumero(w); });
    serial = MapOrder::attach(a, "SERIAL", [](const WorkArea& w) {
      return numberText(w.field("SERIAL").asNumber(), 8, 0);
    });
  }
  void TearDown() override {
    expectInStep(a, *numero);
    expectInStep(a, *serial);
  }
  // Collects record numbers, not serials, from the current record onward.
  std::string serials() {
    std::string out;
    for (; !a.eof(); a.skip(1)) out += std::to_string(a.recno()) + " ";
    return out;
  }
  WorkArea a{names};
  MapOrder* numero = nullptr;
  MapOrder* serial = nullptr;
};

// Equal keys sort by record number, so the NUMERO order is 100(2), 100(4), 200(3), 250(5), 300(1).
// goTo(99) then skip(-1) lands on the last record in key order, record 1.
TEST_F(Orders, FirstOrderControlsMovement) {
  EXPECT_EQ(a.order(), 1);
  a.goTop();
  EXPECT_EQ(serials(), "2 4 3 5 1 ");
  a.goBottom();
  EXPECT_EQ(a.recno(), 1u);
  a.skip(-2);
  EXPECT_EQ(a.recno(), 3u);
  a.skip(-10);
  EXPECT_TRUE(a.bof());
  EXPECT_EQ(a.recno(), 2u);
  a.goTo(99);
  a.skip(-1);
  EXPECT_EQ(a.recno(), 1u);
  a.setOrder(0);
  a.goTop();
  EXPECT_EQ(serials(), "1 2 3 4 5 ");
  // Order 2 is SERIAL, whose last entry is serial 5. There are only two orders, so 3 throws.
  a.setOrder(2);
  a.goBottom();
  EXPECT_EQ(a.recno(), 5u);
  EXPECT_THROW(a.setOrder(3), Error);
}

// A skip continues from the record's own place in the key order: after "200" comes "250" (record
// 5), and before the second "100" comes the first (record 2).
TEST_F(Orders, SkipFromARecordReachedByNumber) {
  a.goTo(3);  // "200"
  a.skip(1);
  EXPECT_EQ(a.recno(), 5u);
  a.goTo(4);  // second "100"
  a.skip(-1);
  EXPECT_EQ(a.recno(), 2u);
}

// A seek finds the first entry whose key begins with the value. On a miss it goes to a blank end
// of file and does not stop at the next key.
TEST_F(Orders, SeekFindsTheFirstEntryOrLeavesABlankEndOfFile) {
  EXPECT_TRUE(a.seek(Value::text("100")));
  EXPECT_TRUE(a.found());
  EXPECT_EQ(a.recno(), 2u);
  a.skip(1);
  EXPECT_EQ(a.recno(), 4u);
  EXPECT_TRUE(a.seek(Value::text("2")));  // a shorter key finds the first entry beginning with it
  EXPECT_EQ(a.recno(), 3u);
  EXPECT_FALSE(a.seek(Value::text("150")));  // never soft
  EXPECT_FALSE(a.found());
  EXPECT_TRUE(a.eof());
  EXPECT_EQ(a.recno(), 6u);
  EXPECT_EQ(a.field("NUMERO").asText(), "   ");
  EXPECT_EQ(a.field("BOLIVARES").asNumber(), 0);
  EXPECT_FALSE(a.seek(Value::text("999")));
  EXPECT_TRUE(a.eof());
  a.setOrder(0);
  EXPECT_THROW(a.seek(Value::text("100")), Error);
}

// With record 2 deleted, the seek for "100" goes on to record 4. With both deleted, the next live
// entry is "200", so it fails. The filter then hides "250", which leaves 200(3) and 300(1).
TEST_F(Orders, SeekAndSkipPassOverDeletedAndFilteredRecords) {
  a.goTo(2);
  a.waitLock();
  a.markDeleted();
  a.unlock();
  EXPECT_TRUE(a.seek(Value::text("100")));
  EXPECT_EQ(a.recno(), 4u);
  a.goTo(4);
  a.waitLock();
  a.markDeleted();
  a.unlock();
  EXPECT_FALSE(a.seek(Value::text("100")));  // the next live entry is another key
  EXPECT_TRUE(a.eof());
  a.setFilter([this] { return a.field("NUMERO").asText() != "250"; });
  a.goTop();
  EXPECT_EQ(serials(), "3 1 ");
}

// Changing record 1 to "050" moves it to the front. The append keyed "999" goes last. A blank key
// of three spaces sorts before any digit, so record 7 comes first.
TEST_F(Orders, KeyChangesAndAppendsKeepEveryOrderInStep) {
  a.goTo(1);
  a.waitLock();
  a.setField("NUMERO", Value::text("050"));
  a.unlock();
  a.goTop();
  EXPECT_EQ(a.recno(), 1u);
  ASSERT_TRUE(a.append());
  a.setField("NUMERO", Value::text("999"));
  a.setField("SERIAL", Value::number(6));
  a.commit();
  a.goBottom();
  EXPECT_EQ(a.recno(), 6u);
  ASSERT_TRUE(a.append());  // blank key: first in order
  a.unlock();
  a.goTop();
  EXPECT_EQ(a.recno(), 7u);
  EXPECT_EQ(serials(), "7 1 2 4 3 5 6 ");
}

// Record 2 moves from "100" to "260", so the next entry is "300", record 1.
TEST_F(Orders, ChangingTheKeyWhileWalkingMovesTheRecord) {
  a.goTop();  // record 2, "100"
  a.waitLock();
  a.setField("NUMERO", Value::text("260"));
  a.skip(1);  // from the record's new place
  EXPECT_EQ(a.recno(), 1u);
}

// Commit flushes each order once; unlock and movement do not flush.
TEST_F(Orders, CommitAndCloseFlushEveryOrder) {
  int before = numero->flushes;
  a.commit();
  EXPECT_EQ(numero->flushes, before + 1);
  EXPECT_EQ(serial->flushes, before + 1);
  a.unlock();
  a.goTop();
  EXPECT_EQ(numero->flushes, before + 1);
}

// Pack needs exclusive use, so the table is reopened that way and the orders are attached again.
TEST_F(Orders, PackAndZapKeepOrdersInStep) {
  a.close();
  ASSERT_TRUE(a.open("VENTAS", OpenMode::Exclusive));
  numero = MapOrder::attach(a, "NUMERO", [](const WorkArea& w) { return byNumero(w); });
  serial = MapOrder::attach(a, "SERIAL", [](const WorkArea& w) { return bySerial(w); });
  a.goTo(2);
  a.markDeleted();
  a.goTo(3);
  a.markDeleted();
  a.pack();
  expectInStep(a, *numero);
  a.goTop();
  EXPECT_EQ(serials(), "2 3 1 ");  // records 4, 5, 1 renumbered 2, 3, 1
  a.zap();
  // A zap leaves no entries in either order.
  EXPECT_TRUE(numero->entries().empty());
  EXPECT_TRUE(serial->entries().empty());
}

}  // namespace
}  // namespace rt::testing
