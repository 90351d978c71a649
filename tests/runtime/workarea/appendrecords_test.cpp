// Records appended together through a work area: a table of cases (shared and exclusive, one
// record and many, into an empty table and after records), every order given their keys, the
// steps told, the locks released; bytes of the wrong length refused with nothing appended; an order that fails
// leaves the records written and unlocked; two terminals appending together at once never write
// over each other. A record built from named fields (recordWith) holds the bytes setField writes,
// and a field it cannot take appends nothing.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/value/error.h"
#include "runtime/value/number.h"
#include "runtime/workarea/workarea.h"
#include "tests/runtime/workarea/fixture.h"
#include "tests/runtime/workarea/map_order.h"
#include "tests/support/child.h"

namespace rt::testing {
namespace {

class AppendRecords : public DataDir {
 protected:
  void SetUp() override { create("VENTAS.DBF"); }
  // The bytes of new records of `a` holding the numbers, serials from `serial` on.
  static std::vector<std::string> records(WorkArea& a, const std::vector<std::string>& numbers, int serial) {
    std::vector<std::string> out;
    a.goTo(a.recCount() + 1);
    for (const std::string& n : numbers) {
      std::string rec = a.recordBytes();
      rec.replace(1, 8, "20260102");
      rec.replace(9, 8, numberText(serial++, 8, 0));
      rec.replace(17, 3, n);
      out.push_back(rec);
    }
    return out;
  }
};

// Its file breaks when many keys are given to it at once.
class BrokenOrder : public MapOrder {
 public:
  using MapOrder::MapOrder;
  void insertMany(const std::vector<std::pair<std::string, uint32_t>>&) override {
    throw Error("damaged index", fileName());
  }
};

TEST_F(AppendRecords, EveryRecordWrittenWithItsKeysAndNoLockHeld) {
  struct Case {
    const char* name;
    OpenMode mode;
    std::vector<std::string> before, added;
  };
  std::vector<std::string> many;
  for (int i = 0; i < 300; ++i) many.push_back(numberText((i * 37) % 1000, 3, 0));
  const std::vector<Case> cases = {
      {"one, shared, empty table", OpenMode::Shared, {}, {"512"}},
      {"many, shared, after records", OpenMode::Shared, {"300", "100"}, many},
      {"many, exclusive", OpenMode::Exclusive, {"300"}, many},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    create("VENTAS.DBF");
    WorkArea a{names};
    ASSERT_TRUE(a.open("VENTAS", c.mode));
    fill(a, c.before);
    MapOrder* numero = MapOrder::attach(a, "NUMERO", [](const WorkArea& w) { return w.field("NUMERO").asText(); });
    const auto base = static_cast<uint32_t>(c.before.size());
    int steps = 0;
    const uint32_t first = a.appendRecords(records(a, c.added, 100), [&] { ++steps; });
    EXPECT_EQ(first, base + 1);
    EXPECT_EQ(steps, 2);  // the records written, then the order's keys
    EXPECT_EQ(a.recCount(), base + c.added.size());
    EXPECT_EQ(a.recno(), base + c.added.size());
    EXPECT_EQ(a.field("NUMERO").asText(), c.added.back());
    for (size_t k = 0; k < c.added.size(); ++k) {
      a.goTo(first + static_cast<uint32_t>(k));
      EXPECT_EQ(a.field("NUMERO").asText(), c.added[k]);
      EXPECT_EQ(a.field("SERIAL").asNumber(), 100.0 + static_cast<double>(k));
      EXPECT_TRUE(numero->position(c.added[k], first + static_cast<uint32_t>(k)));
    }
    expectInStep(a, *numero);
    if (c.mode == OpenMode::Shared) {
      WorkArea other{names};
      ASSERT_TRUE(other.open("VENTAS", OpenMode::Shared));
      for (uint32_t r = first; r < first + c.added.size(); ++r) {
        other.goTo(r);
        EXPECT_TRUE(other.lock()) << r;
      }
    }
  }
}

TEST_F(AppendRecords, ARecordBuiltFromItsFieldsHoldsWhatSetFieldWrites) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, Value>> values;
    bool refused;  // rt::Error, nothing appended
  };
  const Date day = Date::fromYmd(2026, 1, 2);
  const std::vector<Case> cases = {
      {"every field", {{"FECHA", Value::date(day)}, {"SERIAL", Value::number(42, 0)}, {"NUMERO", Value::text("512")},
                       {"BOLIVARES", Value::number(1.5, 2)}, {"PAGADO", Value::logical(true)}}, false},
      {"some fields, the rest blank, names in any case", {{"numero", Value::text("7")}, {"Serial", Value::number(3, 0)}}, false},
      {"a text cut to its field", {{"NUMERO", Value::text("12345")}}, false},
      {"no field", {}, false},
      {"an unknown field", {{"NUMERO", Value::text("512")}, {"LOTERIA", Value::text("ZUL")}}, true},
      {"a number too wide", {{"SERIAL", Value::number(123456789, 0)}}, true},
      {"a wrong type", {{"FECHA", Value::text("20260102")}}, true},
  };
  WorkArea a{names}, b{names};
  ASSERT_TRUE(a.open("VENTAS", OpenMode::Shared));
  ASSERT_TRUE(b.open("VENTAS", OpenMode::Shared));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t count = a.recCount();
    if (c.refused) {
      EXPECT_THROW(a.appendRecords({a.recordWith(c.values)}), Error);
      EXPECT_EQ(a.recCount(), count);
      continue;
    }
    const uint32_t r = a.appendRecords({a.recordWith(c.values)});
    ASSERT_EQ(r, count + 1);
    ASSERT_TRUE(b.append());  // the same record the field-by-field way
    for (const auto& [name, v] : c.values) b.setField(name, v);
    b.unlock();
    a.goTo(r);
    EXPECT_EQ(a.recordBytes(), b.recordBytes());
  }
}

TEST_F(AppendRecords, BytesOfTheWrongLengthAppendNothing) {
  WorkArea a{names};
  ASSERT_TRUE(a.open("VENTAS", OpenMode::Shared));
  fill(a, {"300"});
  std::vector<std::string> recs = records(a, {"512", "047"}, 5);
  recs[1].pop_back();
  EXPECT_THROW(a.appendRecords(recs), Error);
  EXPECT_EQ(a.recCount(), 1u);
  EXPECT_EQ(a.appendRecords({}), 0u);
  EXPECT_EQ(a.recCount(), 1u);
}

TEST_F(AppendRecords, AFailingOrderLeavesTheRecordsWrittenAndUnlocked) {
  WorkArea a{names};
  ASSERT_TRUE(a.open("VENTAS", OpenMode::Shared));
  fill(a, {"300"});
  a.addOrder(std::make_unique<BrokenOrder>("BROKEN", [](const WorkArea& w) { return w.field("NUMERO").asText(); }));
  EXPECT_THROW(a.appendRecords(records(a, {"512", "047"}, 5)), Error);
  EXPECT_EQ(a.recCount(), 3u);
  WorkArea other{names};
  ASSERT_TRUE(other.open("VENTAS", OpenMode::Shared));
  other.goTo(3);
  EXPECT_EQ(other.field("NUMERO").asText(), "047");
  EXPECT_TRUE(other.lock());
}

TEST_F(AppendRecords, TwoTerminalsAppendingAtOnceKeepEveryRecord) {
  constexpr int kRounds = 40, kBatch = 25;
  auto appender = [&](const std::string& number) {
    WorkArea a{names};
    if (!a.open("VENTAS", OpenMode::Shared)) return 2;
    for (int round = 0; round < kRounds; ++round) {
      std::vector<std::string> numbers(kBatch, number);
      while (a.appendRecords(records(a, numbers, round)) == 0) ::usleep(1000);
    }
    return 0;
  };
  qbtest::Child other([&] { return appender("111"); });
  EXPECT_EQ(appender("222"), 0);
  const qbtest::Ending end = other.wait();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, 0);
  WorkArea a{names};
  ASSERT_TRUE(a.open("VENTAS", OpenMode::Shared));
  ASSERT_EQ(a.recCount(), 2u * kRounds * kBatch);
  int ones = 0, twos = 0;
  for (a.goTop(); !a.eof(); a.skip()) {
    const std::string n = a.field("NUMERO").asText();
    ones += n == "111";
    twos += n == "222";
  }
  EXPECT_EQ(ones, kRounds * kBatch);
  EXPECT_EQ(twos, kRounds * kBatch);
}

}  // namespace
}  // namespace rt::testing
