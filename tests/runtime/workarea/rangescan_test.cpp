// The records of a key range read in parts: every record of the range met once with its own record
// number; a guess that holds the range read alone, one that misses records of it read again whole.
#include "runtime/workarea/rangescan.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <vector>

#include "runtime/dbf/recordview.h"
#include "tests/runtime/workarea/fixture.h"

namespace rt::testing {
namespace {

class RangeScan : public DataDir {
 protected:
  // 100 sales records, serials 1 … 100 in record order, open shared in `a`.
  void SetUp() override {
    create("V.DBF");
    ASSERT_TRUE(a.open("V", OpenMode::Shared));
    fill(a, std::vector<std::string>(100, "123"));
  }
  WorkArea a{names};
};

TEST_F(RangeScan, EveryRecordOfTheRangeIsMetOnceWithItsNumber) {
  const dbf::FieldPlace serial = dbf::placeOf(a.tableForReads(), "SERIAL");
  for (const unsigned parts : {1u, 3u, 7u}) {
    std::mutex lock;
    std::multiset<uint32_t> met;
    std::vector<std::string> buffers;
    readRange(a, {20, 30, std::nullopt}, parts, buffers, [&](unsigned, const char* run, uint32_t n, uint32_t first) {
      const size_t length = a.tableForReads().recordLength();
      std::lock_guard<std::mutex> hold(lock);
      for (uint32_t k = 0; k < n; ++k) {
        EXPECT_EQ(static_cast<uint32_t>(dbf::numberAt(run + k * length, serial)), first + k);
        met.insert(first + k);
      }
    });
    std::multiset<uint32_t> want;
    for (uint32_t r = 20; r < 50; ++r) want.insert(r);
    EXPECT_EQ(met, want) << parts << " parts";
  }
}

// A scan of serials 40 … 59 over the range given: how many passes it took and what it read last.
struct Pass {
  int passes = 0;
  ScanRange read;
  uint64_t serials = 0;  // the sum of the serials of the range met in the last pass
};

Pass scanSerials(WorkArea& a, ScanRange range) {
  const dbf::FieldPlace serial = dbf::placeOf(a.tableForReads(), "SERIAL");
  const size_t length = a.tableForReads().recordLength();
  std::vector<std::string> buffers;
  std::vector<uint64_t> sums;
  Pass p;
  p.read = scanChecked(
      a, range, [](const ScanRange&) { return 2u; }, buffers,
      [&](unsigned parts, const ScanRange&) {
        ++p.passes;
        sums.assign(parts, 0);
      },
      [&](unsigned part, const char* run, uint32_t n, uint32_t) {
        uint64_t met = 0;
        for (const char* r = run; r < run + n * length; r += length) {
          const auto v = static_cast<uint64_t>(dbf::numberAt(r, serial));
          if (v >= 40 && v <= 59) {
            ++met;
            sums[part] += v;
          }
        }
        return met;
      });
  for (const uint64_t s : sums) p.serials += s;
  return p;
}

TEST_F(RangeScan, AGuessThatMissesRecordsOfTheRangeIsReadAgainWhole) {
  const uint64_t all = (40 + 59) * 20 / 2;
  struct Case {
    ScanRange range;
    int passes;
    uint32_t first, count;
  };
  const Case cases[] = {
      {{35, 30, 20}, 1, 35, 30},           // holds the 20 records of the range
      {{45, 30, 20}, 2, 1, 100},           // misses five of them: every record
      {{1, 100, std::nullopt}, 1, 1, 100},  // every record, nothing to meet
  };
  for (const Case& c : cases) {
    const Pass p = scanSerials(a, c.range);
    EXPECT_EQ(p.passes, c.passes) << c.range.first;
    EXPECT_EQ(p.read.first, c.first) << c.range.first;
    EXPECT_EQ(p.read.count, c.count) << c.range.first;
    EXPECT_EQ(p.serials, all) << c.range.first;
  }
}

TEST_F(RangeScan, WithoutAnIndexToAskEveryRecordIsRead) {
  const Value key = Value::number(40);
  const ScanRange span = spanOfKeys(a, "V", key, key);
  const ScanRange tally = tallyOfKeys(a, "V", key, key);
  for (const ScanRange& r : {span, tally}) {
    EXPECT_EQ(r.first, 1u);
    EXPECT_EQ(r.count, 100u);
    EXPECT_FALSE(r.expected.has_value());
  }
}

}  // namespace
}  // namespace rt::testing
