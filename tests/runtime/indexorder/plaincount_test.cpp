// Counting the keys of a range, and seeking a key, through an index the work area holds open in
// plain reads (no map): each its own bracket, so that what another terminal appended between two
// of them is in the second one, whatever the first read ahead.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/fs/localfile.h"
#include "tests/runtime/indexorder/order_fixture.h"
#include "tests/support/child.h"

namespace qbtest {
namespace {

using rt::Date;
using rt::OpenMode;
using rt::Value;
using rt::WorkArea;
using rt::indexorder::NtxOrder;

// The bytes of a sale of `day` for WorkArea::appendRecords.
std::string sale(const WorkArea& a, Date day, int serial, const char* lottery) {
  return a.recordWith({{"FECHA", Value::date(day)},
                       {"SERIAL", Value::number(serial)},
                       {"VENDEDOR", Value::text(std::to_string(100 + serial % 50))},
                       {"LOTERIA", Value::text(lottery)}});
}

TEST_F(OrderTest, ACountThroughAnOrderOpenInPlainReadsMeetsAnotherTerminalsAppends) {
  const Date day = Date::fromYmd(2026, 1, 2), before = Date::fromYmd(2026, 1, 1);
  constexpr int kRecords = 2400, kEachRound = 150, kRounds = 3;
  {
    // a tree of three levels built whole: upper pages written after the leaves below them
    WorkArea w(names);
    ASSERT_TRUE(w.open("DETASERI", OpenMode::Exclusive));
    std::vector<std::string> records;
    for (int i = 0; i < kRecords; ++i) records.push_back(sale(w, i % 3 == 0 ? before : day, i, "TAC"));
    ASSERT_EQ(w.appendRecords(records), 1u);
    w.addOrder(NtxOrder::create(w, names, "DETAVEND", "DTON(FECHA)+VENDEDOR+LOTERIA", functions));
    w.close();
  }
  const qbtest::PlainReads plain;
  WorkArea& a = newArea();
  ASSERT_TRUE(a.open("DETASERI", OpenMode::Shared));
  a.addOrder(NtxOrder::open(a, names, "DETAVEND", functions));
  ASSERT_FALSE(dynamic_cast<NtxOrder&>(*a.orderAt(1)).index().store().mapped());
  auto count = [&](Date d) { return a.keyCount("DETAVEND", Value::date(d), Value::date(d)); };
  uint64_t ofDay = kRecords - (kRecords + 2) / 3;
  ASSERT_EQ(count(day), std::optional<uint64_t>(ofDay));
  const Value firstOfOther = Value::text("20260102100ZUL");  // the other terminal's first sale
  EXPECT_FALSE(a.seek(firstOfOther));

  // another terminal appends records of the day, a round at a time, between two counts
  Child seller([&](const Child::Link& line) {
    try {
      WorkArea w(names);
      if (!w.open("DETASERI", OpenMode::Shared)) return 2;
      w.addOrder(NtxOrder::open(w, names, "DETAVEND", functions));
      for (int round = 0; line.heard() == 'a'; ++round) {
        std::vector<std::string> records;
        for (int k = 0; k < kEachRound; ++k) records.push_back(sale(w, day, kRecords + round * kEachRound + k, "ZUL"));
        if (w.appendRecords(records) == 0) return 3;
        w.commit();
        line.tell('d');
      }
      w.close();
    } catch (...) {
      return 1;
    }
    return 0;
  });
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    seller.tell('a');
    ASSERT_EQ(seller.heard(), 'd');
    ofDay += kEachRound;
    EXPECT_EQ(count(day), std::optional<uint64_t>(ofDay));
    EXPECT_EQ(count(before), std::optional<uint64_t>((kRecords + 2) / 3));
    EXPECT_TRUE(a.seek(firstOfOther));
    // a key nobody holds: the end of the table as it is now, past the other terminal's records
    EXPECT_FALSE(a.seek(Value::text("20991231")));
    EXPECT_EQ(a.recno(), static_cast<uint32_t>(kRecords + (round + 1) * kEachRound + 1));
    EXPECT_TRUE(a.eof());
  }
  seller.stopTelling();
  ASSERT_TRUE(seller.wait().exitedWith(0));
}

}  // namespace
}  // namespace qbtest
