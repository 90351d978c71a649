// The stretch of a key found by halving a table: in a table in that key's order, exactly the
// records of the stretch (at the start, in the middle, at the end, the whole table, none between
// two keys, none before or after every key, a table of one record and an empty one), reading about
// twice the logarithm of the records; in a table out of order, a range within the table. Sought
// from a guess of where it lies, the same range.
#include "runtime/dbf/orderedrange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/runtime/dbf/scratch.h"

namespace rt::dbf {
namespace {

const Layout kLayout = {{"DIA", 'C', 4, 0}, {"RELLENO", 'C', 11, 0}};  // record length 16

// A table whose records hold the given days ("0003"), in that order.
std::unique_ptr<Table> tableOf(const std::string& path, const std::vector<int>& days) {
  createTable(path, kLayout, Date::fromYmd(2026, 1, 2));
  {
    auto t = Table::open(path, Access::Exclusive);
    std::string all;
    for (int d : days) {
      char day[8];
      std::snprintf(day, sizeof day, "%04d", d);
      all += " " + std::string(day) + std::string(11, 'x');
    }
    if (!days.empty()) t->appendRun(all.data(), static_cast<uint32_t>(days.size()));
    t->flush(true);
  }
  return Table::open(path, Access::Shared);
}

// The stretch of days from..to; `looked` counts the records looked at.
RecordRange stretchOf(Table& t, int from, int to, int& looked) {
  char lo[8], hi[8];
  std::snprintf(lo, sizeof lo, "%04d", from);
  std::snprintf(hi, sizeof hi, "%04d", to);
  looked = 0;
  return orderedRange(t, t.count(), [&](const char* r) {
    ++looked;
    return std::memcmp(r + 1, lo, 4) < 0 ? -1 : std::memcmp(r + 1, hi, 4) > 0 ? 1 : 0;
  });
}

TEST(OrderedRange, InATableInOrderExactlyTheStretch) {
  testing::Scratch dir;
  std::vector<int> days;
  for (int d = 1; d <= 30; ++d)
    for (int k = 0; k < 1000 + d; ++k) days.push_back(d * 2);  // even days only, each a little longer
  auto t = tableOf(dir.file("T.DBF"), days);
  auto expected = [&](int from, int to) {
    RecordRange r{1, 0};
    bool started = false;
    for (uint32_t i = 0; i < days.size(); ++i) {
      if (days[i] < from || days[i] > to) continue;
      if (!started) r.first = i + 1, started = true;
      ++r.count;
    }
    if (!started) r.first = static_cast<uint32_t>(std::lower_bound(days.begin(), days.end(), from) - days.begin()) + 1;
    return r;
  };
  struct Case {
    int from, to;
  };
  for (const Case c : {Case{2, 2}, Case{30, 30}, Case{60, 60}, Case{0, 100}, Case{31, 31}, Case{0, 1}, Case{61, 70},
                       Case{20, 26}}) {
    int looked = 0;
    const RecordRange got = stretchOf(*t, c.from, c.to, looked);
    const RecordRange want = expected(c.from, c.to);
    EXPECT_EQ(got.count, want.count) << c.from << ".." << c.to;
    if (want.count > 0) {
      EXPECT_EQ(got.first, want.first) << c.from << ".." << c.to;
    }
    EXPECT_LE(looked, 2 * 16) << c.from << ".." << c.to;  // 2^15 > the 30,465 records
  }
}

TEST(OrderedRange, TablesOfOneRecordAndOfNone) {
  testing::Scratch dir;
  auto one = tableOf(dir.file("ONE.DBF"), {5});
  int looked = 0;
  EXPECT_EQ(stretchOf(*one, 5, 5, looked).count, 1u);
  EXPECT_EQ(stretchOf(*one, 5, 5, looked).first, 1u);
  EXPECT_EQ(stretchOf(*one, 6, 9, looked).count, 0u);
  auto none = tableOf(dir.file("NONE.DBF"), {});
  EXPECT_EQ(stretchOf(*none, 1, 9, looked).count, 0u);
  EXPECT_EQ(looked, 0);
}

TEST(OrderedRange, InATableOutOfOrderARangeWithinTheTable) {
  testing::Scratch dir;
  std::vector<int> days;
  for (int k = 0; k < 5000; ++k) days.push_back((k * 7919) % 40);
  auto t = tableOf(dir.file("T.DBF"), days);
  for (int d = 0; d < 40; d += 7) {
    int looked = 0;
    const RecordRange got = stretchOf(*t, d, d, looked);
    EXPECT_GE(got.first, 1u);
    EXPECT_LE(got.first + got.count, 5001u);
  }
}

// The halving as it reads a record at a time: each end sought on its own over the whole table.
RecordRange halvedRecordByRecord(Table& t, const std::function<int(const char*)>& place) {
  std::string rec(t.recordLength(), ' ');
  auto firstAbove = [&](int bound) {
    uint32_t lo = 1, hi = t.count() + 1;
    while (lo < hi) {
      const uint32_t mid = lo + (hi - lo) / 2;
      t.read(mid, rec.data());
      if (place(rec.data()) > bound) hi = mid;
      else lo = mid + 1;
    }
    return lo;
  };
  const uint32_t first = firstAbove(-1), end = firstAbove(0);
  return first < end ? RecordRange{first, end - first} : RecordRange{first, 0};
}

// A table's shape: its records, days 1 … 20 in order, every `disorder`-th one (0: none) of another
// day.
struct Shape {
  const char* name;
  int records;
  int disorder;
};

std::vector<int> daysOf(const Shape& shape) {
  std::vector<int> days;
  for (int k = 0; k < shape.records; ++k) {
    const int day = 1 + k * 20 / shape.records;
    days.push_back(shape.disorder && k % shape.disorder == 3 ? 1 + (k * 7919) % 20 : day);
  }
  return days;
}

// Records read in windows, both ends halved together: the same range as the halving record by
// record, in order or not, whether the stretch lies at the first record, the last one (the window
// then reaching the table's end) or between, in a table smaller or larger than one window, shared
// or exclusive.
TEST(OrderedRange, TheSameRangeAsHalvingRecordByRecord) {
  testing::Scratch dir;
  for (const Shape shape : {Shape{"small", 300, 0}, Shape{"large", 12000, 0}, Shape{"largeOutOfOrder", 12000, 97},
                            Shape{"smallOutOfOrder", 300, 7}}) {
    const std::vector<int> days = daysOf(shape);
    const std::string path = dir.file(std::string(shape.name) + ".DBF");
    tableOf(path, days).reset();
    for (const Access access : {Access::Shared, Access::Exclusive}) {
      auto t = Table::open(path, access);
      for (const int day : {1, 2, 11, 19, 20, 0, 21}) {
        SCOPED_TRACE(std::string(shape.name) + (access == Access::Shared ? " shared" : " exclusive") + " day " +
                     std::to_string(day));
        char want[8];
        std::snprintf(want, sizeof want, "%04d", day);
        const auto place = [&](const char* r) { return std::memcmp(r + 1, want, 4); };
        const RecordRange got = orderedRange(*t, t->count(), place), ref = halvedRecordByRecord(*t, place);
        EXPECT_EQ(got.first, ref.first);
        EXPECT_EQ(got.count, ref.count);
        if (shape.disorder == 0 && day >= 1 && day <= 20) {
          EXPECT_EQ(got.count, static_cast<uint32_t>(std::count(days.begin(), days.end(), day)));
          EXPECT_EQ(days.at(got.first - 1), day);
          EXPECT_EQ(day == 20, got.first + got.count == days.size() + 1);  // the last day ends the table
          EXPECT_EQ(day == 1, got.first == 1);
        }
      }
    }
  }
}

// Sought from a guess of where the stretch lies: in a table in order the same range as the halving
// of the whole table, whether the guess is right, a little off, far off either way, past the
// table's ends or empty, and whether the stretch is there or not (shared and exclusive, a table
// smaller and larger than one read); out of order, a range within the table.
TEST(OrderedRange, FromAGuessTheSameRangeAsHalvingTheWholeTable) {
  testing::Scratch dir;
  struct Guess {
    const char* name;
    int64_t first, count;  // records from the stretch's first one; count < 0: the stretch's count
  };
  const Guess guesses[] = {{"right", 0, -1},         {"a little early", -5, -1}, {"a little late", 7, -1},
                           {"far early", -6000, -1}, {"far late", 9000, 40},     {"from the first", -1'000'000, 1},
                           {"past the end", 1'000'000, 5}, {"empty", 3, 0}};
  for (const Shape shape : {Shape{"small", 300, 0}, Shape{"large", 30000, 0}, Shape{"largeOutOfOrder", 30000, 97}}) {
    const std::vector<int> days = daysOf(shape);
    const std::string path = dir.file(std::string(shape.name) + ".DBF");
    tableOf(path, days).reset();
    for (const Access access : {Access::Shared, Access::Exclusive}) {
      auto t = Table::open(path, access);
      for (const int day : {1, 2, 11, 20, 0, 21}) {
        char want[8];
        std::snprintf(want, sizeof want, "%04d", day);
        const auto place = [&](const char* r) { return std::memcmp(r + 1, want, 4); };
        const RecordRange whole = orderedRange(*t, t->count(), place);
        for (const Guess& g : guesses) {
          SCOPED_TRACE(std::string(shape.name) + (access == Access::Shared ? " shared" : " exclusive") + " day " +
                       std::to_string(day) + ", guess " + g.name);
          const int64_t first = std::clamp<int64_t>(whole.first + g.first, 1, t->count() + 1);
          const int64_t count = g.count < 0 ? whole.count : g.count;
          const RecordRange got = orderedRangeNear(
              *t, t->count(), RecordRange{static_cast<uint32_t>(first), static_cast<uint32_t>(count)}, place);
          EXPECT_GE(got.first, 1u);
          EXPECT_LE(got.first + got.count, t->count() + 1);
          if (shape.disorder == 0) {
            EXPECT_EQ(got.first, whole.first);
            EXPECT_EQ(got.count, whole.count);
          }
        }
      }
    }
  }
  auto none = tableOf(dir.file("NONE.DBF"), {});
  EXPECT_EQ(orderedRangeNear(*none, 0, RecordRange{1, 5}, [](const char*) { return 0; }).count, 0u);
}

}  // namespace
}  // namespace rt::dbf
