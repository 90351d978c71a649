// The check of the newest records when an order is opened, between real processes: a record a
// killed terminal appended without its keys gets them at the next open, shared or exclusive; one
// whose terminal is alive and holds its lock is left to it, whatever of it that terminal has
// written so far, and ends with its right keys once that terminal finishes; and an open of
// indexes that lack nothing takes no record lock, and each index's lock once at most. Indexes
// added together and gone to the top of (the open of a table with its indexes) look up the first
// entry in the same read as the check, and still land on a record the check has just given its key;
// what the open read (its first records, the count) serves its landing alone, not the movement
// after another terminal's change.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/dbf/table.h"
#include "runtime/fs/filelock.h"
#include "runtime/fs/localfile.h"
#include "runtime/indexorder/ntx_order.h"
#include "tests/runtime/indexorder/order_fixture.h"
#include "tests/support/child.h"

namespace qbtest {
namespace {

using rt::WorkArea;
using rt::indexorder::NtxOrder;

constexpr int kRecords = 40;  // more than the newest records an open checks

class NewestRecordsTest : public OrderTest {
 protected:
  void SetUp() override {
    WorkArea& a = newArea();
    ASSERT_TRUE(a.open("DETASERI", rt::OpenMode::Exclusive));
    a.addOrder(NtxOrder::create(a, names, "DETASERI", "SERIAL", functions));
    a.addOrder(NtxOrder::create(a, names, "DETAVEND", "VENDEDOR+LOTERIA", functions));
    for (int i = 1; i <= kRecords; ++i)
      addSale(a, rt::Date::fromYmd(2026, 1, 2), i, std::to_string(100 + i % 7), i % 2 ? "ZUL" : "TAC");
    a.close();
  }

  void openBoth(WorkArea& a, rt::OpenMode mode) {
    ASSERT_TRUE(a.open("DETASERI", mode));
    a.addOrder(NtxOrder::open(a, names, "DETASERI", functions));
    a.addOrder(NtxOrder::open(a, names, "DETAVEND", functions));
  }

  // The new line a terminal appends: serial `serial` of seller 321 on ZUL.
  static void fillNewLine(WorkArea& a, int serial) {
    a.setField("SERIAL", rt::Value::number(serial));
    a.setField("VENDEDOR", rt::Value::text("321"));
    a.setField("LOTERIA", rt::Value::text("ZUL"));
  }

  // Writes `bytes` over record `recno` through an open of the table of its own, as a terminal's
  // write of the record does before any index has its key.
  void writeRecord(uint32_t recno, const std::string& bytes) {
    auto t = rt::dbf::Table::open(dir.file("DETASERI.DBF"), rt::dbf::Access::Shared);
    t->write(recno, bytes.data());
  }

  // Runs `check` on a shared open of the table, through maps and then under plain reads (true);
  // `keep`: the open keeps what it read for the orders added after it (keepOpenedForOrders()).
  void inEachReadMode(const std::function<void(WorkArea&, bool)>& check, bool keep = false) {
    for (const bool plain : {false, true}) {
      SCOPED_TRACE(plain ? "plain reads" : "mapped");
      std::optional<qbtest::PlainReads> reads;
      if (plain) reads.emplace();
      WorkArea& a = newArea();
      if (keep) a.keepOpenedForOrders();
      ASSERT_TRUE(a.open("DETASERI", rt::OpenMode::Shared));
      check(a, plain);
      a.close();
    }
  }

  // The entries of record `recno` in the index file `file`.
  size_t entriesOf(const std::string& file, uint32_t recno) {
    size_t n = 0;
    for (const auto& [key, r] : scanNtx(dir.file(file)).entries) n += r == recno;
    return n;
  }
};

TEST_F(NewestRecordsTest, AnOpenOfSoundIndexesTakesNoRecordLock) {
  for (rt::OpenMode mode : {rt::OpenMode::Shared, rt::OpenMode::Exclusive}) {
    const uint64_t before = qbtest::disk().recordLockRequests();
    WorkArea& a = newArea();
    openBoth(a, mode);
    EXPECT_EQ(qbtest::disk().recordLockRequests() - before, 0u);
    a.close();
  }
}

// The check looks the newest records' keys up in one read of each index: at most one hold of the
// index lock per index (none when the read goes without it), with the pages read from the map or
// read ahead.
TEST_F(NewestRecordsTest, TheCheckOfASoundIndexTakesItsLockOnceAtMost) {
  inEachReadMode([&](WorkArea& a, bool) {
    for (const char* name : {"DETASERI", "DETAVEND"}) {
      std::unique_ptr<rt::Order> order = NtxOrder::open(a, names, name, functions);
      const uint64_t before = qbtest::disk().indexLockRequests();
      a.addOrder(std::move(order));
      EXPECT_LE(qbtest::disk().indexLockRequests() - before, 1u) << name;
    }
  });
}

// Indexes added with the movement to the top: the controlling one's first entry found in the same
// hold of its lock as its check, so that the whole takes each index's lock once at most (once each
// without the map), and lands where a goTop() afterwards lands.
TEST_F(NewestRecordsTest, IndexesAddedAtTheTopTakeEachIndexLockOnceAtMost) {
  inEachReadMode([&](WorkArea& a, bool) {
    std::vector<std::unique_ptr<rt::Order>> orders;
    orders.push_back(NtxOrder::open(a, names, "DETAVEND", functions));
    orders.push_back(NtxOrder::open(a, names, "DETASERI", functions));
    const uint64_t before = qbtest::disk().indexLockRequests(), recordLocks = qbtest::disk().recordLockRequests();
    a.addOrdersAtTop(std::move(orders));
    // none where the tree is read without the lock (from the map, or wholly cached by the open)
    EXPECT_LE(qbtest::disk().indexLockRequests() - before, 2u);
    EXPECT_EQ(qbtest::disk().recordLockRequests() - recordLocks, 0u);
    EXPECT_EQ(a.order(), 1);
    const uint32_t top = a.recno();
    EXPECT_EQ(a.field("VENDEDOR").asText(), "100");
    a.goTop();
    EXPECT_EQ(a.recno(), top);
  });
}

// The first records and the count an open reads with the header serve its own landing on the
// top alone (and, kept for them, the check and the landing of the orders added right after it):
// another terminal that changes the first record and appends one (keys and all) after the open and
// before the indexes are added is seen by the movement that follows, in both read modes.
TEST_F(NewestRecordsTest, WhatTheOpenReadServesItsOwnLandingAlone) {
  int round = 0;
  for (const bool keep : {false, true}) {
  SCOPED_TRACE(keep ? "kept for the orders" : "forgotten after the open");
  inEachReadMode([&](WorkArea& a, bool) {
    const uint32_t appended = kRecords + 1 + round;
    const int changed = 500 + round++;
    ASSERT_EQ(a.recno(), 1u);
    const Ending other = Child([&] {
      WorkArea b(names);
      openBoth(b, rt::OpenMode::Shared);
      b.goTo(1);
      if (!b.lock()) return 1;
      b.setField("SERIAL", rt::Value::number(changed));
      b.unlock();
      if (!b.append()) return 2;
      fillNewLine(b, changed + 100);
      b.close();
      return 0;
    }).wait();
    ASSERT_TRUE(other.exited && other.code == 0);
    std::vector<std::unique_ptr<rt::Order>> orders;
    orders.push_back(NtxOrder::open(a, names, "DETASERI", functions));
    a.addOrdersAtTop(std::move(orders), true);
    EXPECT_EQ(a.recno(), 2u);  // record 1 now comes after the others
    EXPECT_EQ(a.field("SERIAL").asNumber(), 2);
    ASSERT_TRUE(a.seek(rt::Value::number(changed)));
    EXPECT_EQ(a.recno(), 1u);
    ASSERT_TRUE(a.seek(rt::Value::number(changed + 100)));
    EXPECT_EQ(a.recno(), appended);
    EXPECT_EQ(a.field("VENDEDOR").asText(), "321");
    a.goBottom();
    EXPECT_EQ(a.recno(), appended);
    a.setOrder(0);
    a.goTo(1);
    EXPECT_EQ(a.field("SERIAL").asNumber(), changed);
    EXPECT_EQ(a.recCount(), appended);
  }, keep);
  }
}

// Kept for orders that never come (an index that cannot be opened), what the open read is
// forgotten by forgetOpened(): a record another terminal changes afterwards reads as it is now.
TEST_F(NewestRecordsTest, WhatTheOpenKeptForOrdersThatFailIsForgotten) {
  WorkArea& a = newArea();
  a.keepOpenedForOrders();
  ASSERT_TRUE(a.open("DETASERI", rt::OpenMode::Shared));
  EXPECT_THROW(NtxOrder::open(a, names, "NOSUCH", functions), rt::Error);
  a.forgetOpened();
  const Ending other = Child([&] {
    WorkArea b(names);
    openBoth(b, rt::OpenMode::Shared);
    b.goTo(1);
    if (!b.lock()) return 1;
    b.setField("SERIAL", rt::Value::number(777));
    b.unlock();
    b.close();
    return 0;
  }).wait();
  ASSERT_TRUE(other.exited && other.code == 0);
  a.goTo(1);
  EXPECT_EQ(a.field("SERIAL").asNumber(), 777);
}

// A killed terminal left a new record without keys whose key comes first in the order: the open
// that adds the indexes at the top gives it its key and lands on it, not on the entry that was
// first when the check read the index.
TEST_F(NewestRecordsTest, IndexesAddedAtTheTopLandOnAKeyTheCheckGave) {
  const uint32_t killed = kRecords + 1;
  Child([&] {
    WorkArea a(names);
    openBoth(a, rt::OpenMode::Shared);
    a.append();
    a.setField("SERIAL", rt::Value::number(1));
    a.setField("VENDEDOR", rt::Value::text("001"));
    a.setField("LOTERIA", rt::Value::text("AAA"));
    writeRecord(a.recno(), a.recordBytes());
    ::kill(::getpid(), SIGKILL);
    return 0;
  }).wait();
  ASSERT_EQ(entriesOf("DETAVEND.NTX", killed), 0u);

  WorkArea& a = newArea();
  ASSERT_TRUE(a.open("DETASERI", rt::OpenMode::Shared));
  std::vector<std::unique_ptr<rt::Order>> orders;
  orders.push_back(NtxOrder::open(a, names, "DETAVEND", functions));
  orders.push_back(NtxOrder::open(a, names, "DETASERI", functions));
  a.addOrdersAtTop(std::move(orders));
  EXPECT_EQ(a.recno(), killed);
  EXPECT_EQ(a.field("VENDEDOR").asText(), "001");
  a.skip(1);
  EXPECT_EQ(a.field("VENDEDOR").asText(), "100");
  a.close();
  EXPECT_EQ(entriesOf("DETAVEND.NTX", killed), 1u);
  EXPECT_EQ(entriesOf("DETASERI.NTX", killed), 1u);
}

// A terminal killed after writing a new record whole, before any index has its key: the next open
// gives both indexes the key, asking only for that record's lock (shared), then an open finds
// nothing missing.
TEST_F(NewestRecordsTest, ARecordAKilledTerminalLeftWithoutKeysGetsThemAtTheNextOpen) {
  for (rt::OpenMode mode : {rt::OpenMode::Exclusive, rt::OpenMode::Shared}) {
    SCOPED_TRACE(mode == rt::OpenMode::Shared ? "shared" : "exclusive");
    const uint32_t killed = static_cast<uint32_t>(kRecords + (mode == rt::OpenMode::Exclusive ? 1 : 2));
    Child([&] {
      WorkArea a(names);
      openBoth(a, rt::OpenMode::Shared);
      a.append();
      fillNewLine(a, static_cast<int>(killed));
      writeRecord(a.recno(), a.recordBytes());
      ::kill(::getpid(), SIGKILL);
      return 0;
    }).wait();
    ASSERT_EQ(entriesOf("DETASERI.NTX", killed) + entriesOf("DETAVEND.NTX", killed), 0u);

    uint64_t before = qbtest::disk().recordLockRequests();
    WorkArea b(names);
    openBoth(b, mode);
    EXPECT_EQ(qbtest::disk().recordLockRequests() - before, mode == rt::OpenMode::Shared ? 2u : 0u);
    b.setOrder(1);
    EXPECT_TRUE(b.seek(rt::Value::number(killed)));
    EXPECT_EQ(b.recno(), killed);
    b.close();
    EXPECT_EQ(entriesOf("DETASERI.NTX", killed), 1u);
    EXPECT_EQ(entriesOf("DETAVEND.NTX", killed), 1u);

    before = qbtest::disk().recordLockRequests();
    WorkArea& c = newArea();
    openBoth(c, rt::OpenMode::Shared);
    EXPECT_EQ(qbtest::disk().recordLockRequests() - before, 0u);
  }
}

// A terminal alive in the middle of storing a new line, its record lock held: an open at that
// moment reads the record in whatever state the writer has left it and gives it no key; the
// writer then finishes, and every record has exactly its own key in both indexes (checked after
// the test).
TEST_F(NewestRecordsTest, ARecordItsLiveTerminalIsWritingIsLeftToIt) {
  const auto t = rt::dbf::Table::open(dir.file("DETASERI.DBF"), rt::dbf::Access::Shared);
  auto offset = [&](const char* field) {
    for (size_t i = 0; i < t->fields().size(); ++i)
      if (t->fields()[i].name == field) return t->offsetOf(i);
    return t->recordLength();
  };
  struct Case {
    const char* what;
    size_t written;      // the record's bytes written so far (the rest still blank)
    bool firstIndexIn;   // the first index already has the record's key
  };
  const Case cases[] = {
      {"the blank record alone", 0, false},
      {"cut inside the serial", offset("SERIAL") + 4, false},
      {"the serial written, the seller not", offset("NUMERO"), false},
      {"cut inside the lottery", offset("LOTERIA") + 1, false},
      {"the record whole, no key yet", t->recordLength(), false},
      {"the record whole, the first index's key in", t->recordLength(), true},
  };
  uint32_t recno = kRecords;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++recno;
    Child writer([&](const Child::Link& line) {
      WorkArea a(names);
      openBoth(a, rt::OpenMode::Shared);
      if (!a.append()) return 2;
      fillNewLine(a, 500);
      std::string bytes = a.recordBytes();
      std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(c.written), bytes.end(), ' ');
      writeRecord(a.recno(), bytes);
      if (c.firstIndexIn) a.orderAt(1)->insert(a.orderAt(1)->keyOf(a), a.recno());
      line.tell('w');
      if (line.heard() != 'f') return 3;
      a.commit();
      a.unlock();
      a.close();
      return 0;
    });
    ASSERT_EQ(writer.heard(), 'w');

    const uint64_t before = qbtest::disk().recordLockRequests();
    {
      WorkArea b(names);
      openBoth(b, rt::OpenMode::Shared);
      EXPECT_EQ(qbtest::disk().recordLockRequests() - before, c.firstIndexIn ? 1u : 2u);
      b.close();
    }
    EXPECT_EQ(entriesOf("DETASERI.NTX", recno), c.firstIndexIn ? 1u : 0u);
    EXPECT_EQ(entriesOf("DETAVEND.NTX", recno), 0u);

    writer.tell('f');
    EXPECT_TRUE(writer.wait().exitedWith(0));
  }
  WorkArea& a = newArea();
  openBoth(a, rt::OpenMode::Shared);
  a.setOrder(2);
  EXPECT_TRUE(a.seek(rt::Value::text("321ZUL")));
}

}  // namespace
}  // namespace qbtest
