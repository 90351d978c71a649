// A table read in contiguous parts on a few threads: every record met once, whole, in record
// order within its part and the parts in order, for tables of 0, 1, a few and many records (runs
// of several reads, the last one short), more parts than threads taken in turn, an exclusive open
// in one part, a file cut short or a failing caller stopping the scan with its error, and the
// threads kept between scans, asleep.
#include "runtime/dbf/partscan.h"

#include <time.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/value/error.h"
#include "tests/runtime/dbf/scratch.h"
#include "tests/support/child.h"

namespace rt::dbf {
namespace {

const Layout kLayout = {{"NUMERO", 'N', 7, 0}, {"RELLENO", 'C', 22, 0}};  // record length 30

std::string record(uint32_t n) {
  std::string num = std::to_string(n);
  return " " + std::string(7 - num.size(), ' ') + num + std::string(22, 'x');
}

// What the parts met: the record numbers of each part in the order met, and the runs' sizes.
struct Met {
  std::vector<std::vector<uint32_t>> parts;
  std::mutex lock;
};

void fill(const std::string& path, uint32_t count) {
  createTable(path, kLayout, Date::fromYmd(2026, 1, 2));
  auto t = Table::open(path, Access::Exclusive);
  std::string all;
  for (uint32_t n = 1; n <= count; ++n) all += record(n);
  if (count > 0) t->appendRun(all.data(), count);
  t->flush(true);
}

void scan(Table& t, uint32_t count, unsigned parts, Met& met) {
  std::vector<std::string> buffers;
  met.parts.assign(parts, {});
  readInParts(t, count, parts, buffers, [&](unsigned part, const char* run, uint32_t n) {
    std::vector<uint32_t> seen;
    for (uint32_t k = 0; k < n; ++k) {
      const std::string bytes(run + k * 30, 30);
      const uint32_t number = static_cast<uint32_t>(std::stoul(bytes.substr(1, 7)));
      EXPECT_EQ(bytes, record(number));  // whole records, never one cut by the end of a read
      seen.push_back(number);
    }
    std::lock_guard<std::mutex> hold(met.lock);
    ASSERT_LT(part, met.parts.size());
    met.parts[part].insert(met.parts[part].end(), seen.begin(), seen.end());
  });
}

class PartScan : public ::testing::TestWithParam<uint32_t> {
 protected:
  testing::Scratch dir;
};

TEST_P(PartScan, EveryRecordOnceInRecordOrderWhateverTheParts) {
  const uint32_t count = GetParam();
  fill(dir.file("T.DBF"), count);
  auto t = Table::open(dir.file("T.DBF"), Access::Shared);
  for (unsigned parts = 1; parts <= 5; ++parts) {
    Met met;
    scan(*t, count, parts, met);
    std::vector<uint32_t> all;
    for (const std::vector<uint32_t>& p : met.parts) all.insert(all.end(), p.begin(), p.end());
    ASSERT_EQ(all.size(), count) << parts;
    for (uint32_t n = 1; n <= count; ++n) ASSERT_EQ(all[n - 1], n) << parts;
  }
}

// 0 and 1 records, a few (fewer than parts), and runs of one or several reads of 256 KB (8,738
// records of 30 bytes each) with the last one short.
INSTANTIATE_TEST_SUITE_P(Counts, PartScan, ::testing::Values(0u, 1u, 3u, 4369u, 8738u, 20000u));

TEST(PartScanParts, OnePartForAFewRecordsAtMostFourForMany) {
  EXPECT_EQ(scanParts(0, 30), 1u);
  EXPECT_EQ(scanParts(1000, 30), 1u);
  EXPECT_GE(scanParts(3000000, 30), 1u);
  EXPECT_LE(scanParts(3000000, 30), 4u);
}

// More parts than threads: the threads take them in turn, never more than four threads, each
// part's runs on one of them and every record once in order.
TEST(PartScanParts, MorePartsThanThreadsAreTakenInTurn) {
  testing::Scratch dir;
  fill(dir.file("T.DBF"), 20000);
  auto t = Table::open(dir.file("T.DBF"), Access::Shared);
  for (unsigned parts : {8u, 12u, 30u}) {
    std::vector<std::string> buffers;
    std::vector<std::vector<std::thread::id>> byPart(parts);
    std::vector<std::vector<uint32_t>> met(parts);
    std::mutex lock;
    readInParts(*t, 20000, parts, buffers, [&](unsigned part, const char* run, uint32_t n) {
      std::lock_guard<std::mutex> hold(lock);
      byPart[part].push_back(std::this_thread::get_id());
      for (uint32_t k = 0; k < n; ++k) met[part].push_back(static_cast<uint32_t>(std::stoul(std::string(run + k * 30 + 1, 7))));
    });
    std::vector<std::thread::id> threads;
    uint32_t next = 0;
    for (unsigned p = 0; p < parts; ++p) {
      ASSERT_FALSE(byPart[p].empty()) << parts;
      for (const std::thread::id& id : byPart[p]) EXPECT_EQ(id, byPart[p][0]) << parts << " part " << p;
      if (std::find(threads.begin(), threads.end(), byPart[p][0]) == threads.end()) threads.push_back(byPart[p][0]);
      for (uint32_t got : met[p]) ASSERT_EQ(got, ++next) << parts;
    }
    EXPECT_EQ(next, 20000u) << parts;
    EXPECT_LE(threads.size(), 4u) << parts;
    EXPECT_LE(buffers.size(), 4u) << parts;
  }
}

// A range of records: those of the range alone, each once in order, whatever the parts; an empty
// range reads nothing.
TEST(PartScanParts, ARangeOfRecordsIsReadAlone) {
  testing::Scratch dir;
  fill(dir.file("T.DBF"), 20000);
  auto t = Table::open(dir.file("T.DBF"), Access::Shared);
  struct Range {
    uint32_t first, count;
  };
  for (const Range r : {Range{1, 20000}, Range{9001, 1}, Range{4000, 9000}, Range{19990, 11}, Range{7, 0}}) {
    for (unsigned parts : {1u, 3u, 8u}) {
      std::vector<std::string> buffers;
      std::vector<std::vector<uint32_t>> met(parts);
      std::mutex lock;
      readInParts(*t, r.first, r.count, parts, buffers, [&](unsigned part, const char* run, uint32_t n) {
        std::lock_guard<std::mutex> hold(lock);
        for (uint32_t k = 0; k < n; ++k) met[part].push_back(static_cast<uint32_t>(std::stoul(std::string(run + k * 30 + 1, 7))));
      });
      uint32_t next = r.first;
      for (const std::vector<uint32_t>& part : met)
        for (uint32_t got : part) ASSERT_EQ(got, next++) << r.first << "+" << r.count << " in " << parts;
      EXPECT_EQ(next, r.first + r.count) << r.first << "+" << r.count << " in " << parts;
    }
  }
}

// Work done meanwhile (a walk of an index while the records are read): done once, on another
// thread than the calling one, which reads the first part (an exclusive open: the work first, then
// the parts, all on the calling thread); every record of the range still met once in order,
// whatever the parts and the open; its error thrown once every part has ended, before a part's own.
TEST(PartScanParts, WorkDoneMeanwhileLeavesTheRecordsAsTheyAre) {
  testing::Scratch dir;
  fill(dir.file("T.DBF"), 20000);
  for (const Access access : {Access::Shared, Access::Exclusive}) {
    auto t = Table::open(dir.file("T.DBF"), access);
    for (unsigned parts : {1u, 3u}) {
      std::vector<std::string> buffers;
      std::vector<std::vector<uint32_t>> met(parts);
      std::mutex lock;
      int done = 0;
      std::atomic<bool> begun{false};
      std::thread::id doneOn, firstPartOn;
      readInParts(
          *t, 4000, 9000, parts, buffers,
          [&](unsigned part, const char* run, uint32_t n) {
            // the first part read slowly enough for the thread of the work beside to have woken
            // (the calling thread does that work itself when its thread has not begun it)
            if (part == 0 && access == Access::Shared)
              for (int wait = 0; wait < 2000 && !begun; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::lock_guard<std::mutex> hold(lock);
            if (part == 0) firstPartOn = std::this_thread::get_id();
            for (uint32_t k = 0; k < n; ++k)
              met[part].push_back(static_cast<uint32_t>(std::stoul(std::string(run + k * 30 + 1, 7))));
          },
          [&] {
            begun = true;
            std::lock_guard<std::mutex> hold(lock);
            ++done;
            doneOn = std::this_thread::get_id();
          });
      EXPECT_EQ(done, 1) << parts;
      EXPECT_EQ(firstPartOn, std::this_thread::get_id()) << parts;
      if (access == Access::Shared) EXPECT_NE(doneOn, std::this_thread::get_id()) << parts;
      else EXPECT_EQ(doneOn, std::this_thread::get_id()) << parts;
      uint32_t next = 4000;
      for (const std::vector<uint32_t>& part : met)
        for (uint32_t got : part) ASSERT_EQ(got, next++) << parts;
      EXPECT_EQ(next, 13000u) << parts;
    }
    for (unsigned parts : {1u, 3u}) {
      std::vector<std::string> buffers;
      try {
        readInParts(
            *t, 1, 20000, parts, buffers,
            [&](unsigned part, const char*, uint32_t) {
              if (part == 0) throw Error("registro ilegible", "T.DBF");
            },
            [] { throw Error("indice ilegible", "T.NTX"); });
        ADD_FAILURE() << parts;
      } catch (const Error& e) {
        EXPECT_EQ(e.subject(), "T.NTX") << parts;
      }
    }
  }
}

TEST(PartScanParts, AnExclusiveOpenIsReadInOnePart) {
  testing::Scratch dir;
  fill(dir.file("T.DBF"), 100);
  auto t = Table::open(dir.file("T.DBF"), Access::Exclusive);
  Met met;
  scan(*t, 100, 4, met);
  EXPECT_EQ(met.parts[0].size(), 100u);
  for (unsigned p = 1; p < 4; ++p) EXPECT_TRUE(met.parts[p].empty());
}

TEST(PartScanErrors, AFileCutShortAfterTheOpenStopsTheScanWithItsError) {
  testing::Scratch dir;
  fill(dir.file("T.DBF"), 20000);
  auto t = Table::open(dir.file("T.DBF"), Access::Shared);
  const uint32_t count = t->count();
  ASSERT_EQ(::truncate(dir.file("T.DBF").c_str(), 97 + 30 * 5000), 0);
  for (unsigned parts : {1u, 3u}) {
    std::vector<std::string> buffers;
    EXPECT_THROW(readInParts(*t, count, parts, buffers, [](unsigned, const char*, uint32_t) {}), Error) << parts;
  }
}

TEST(PartScanErrors, AnErrorOfTheCallerInAnyPartIsThrownOnceEveryPartEnded) {
  testing::Scratch dir;
  fill(dir.file("T.DBF"), 20000);
  auto t = Table::open(dir.file("T.DBF"), Access::Shared);
  for (unsigned failing = 0; failing < 3; ++failing) {
    std::vector<std::string> buffers;
    EXPECT_THROW(readInParts(*t, 20000, 3, buffers,
                             [&](unsigned part, const char*, uint32_t) {
                               if (part == failing) throw Error("registro ilegible", "T.DBF");
                             }),
                 Error)
        << failing;
  }
}

// The threads kept between scans: scans one after another (with and without getting them ready
// first, in fewer and more parts), two scans at once from two threads (one of them starts threads
// of its own), and a scan in the child of a fork (the parent's threads are not there): every
// record once in every part, in order.
void expectEveryRecordOnce(Table& t, uint32_t count, unsigned parts) {
  Met met;
  scan(t, count, parts, met);
  uint32_t n = 0;
  for (const std::vector<uint32_t>& p : met.parts)
    for (uint32_t got : p) ASSERT_EQ(got, ++n) << parts;
  ASSERT_EQ(n, count) << parts;
}

// Scans so short that the calling thread is often done before the thread of the work beside
// wakes: the work is done once in every scan, whichever thread does it, before the scan returns,
// and the records are met as ever; and the scans that follow find the threads as they were.
TEST(PartScanThreads, WorkBesideIsDoneOnceHoweverLateItsThreadWakes) {
  testing::Scratch dir;
  fill(dir.file("T.DBF"), 600);
  auto t = Table::open(dir.file("T.DBF"), Access::Shared);
  const struct {
    uint32_t first, count;
    unsigned parts;
  } cases[] = {{1, 1, 1}, {7, 3, 1}, {1, 600, 1}, {5, 40, 3}, {1, 600, 4}, {600, 1, 2}};
  for (const auto& c : cases)
    for (int round = 0; round < 50; ++round) {
      std::vector<std::string> buffers;
      std::atomic<int> done{0};
      std::atomic<uint64_t> sum{0};
      readInParts(
          *t, c.first, c.count, c.parts, buffers,
          [&](unsigned, const char* run, uint32_t n) {
            for (uint32_t k = 0; k < n; ++k) sum += std::stoul(std::string(run + k * 30 + 1, 7));
          },
          [&] { ++done; });
      ASSERT_EQ(done, 1) << c.first << " " << c.count << " " << round;
      const uint64_t last = c.first + c.count - 1;
      ASSERT_EQ(sum, (c.first + last) * c.count / 2) << c.first << " " << c.count << " " << round;
    }
  expectEveryRecordOnce(*t, 600, 3);
}

TEST(PartScanThreads, ScansOneAfterAnotherAndAfterGettingReady) {
  testing::Scratch dir;
  fill(dir.file("T.DBF"), 20000);
  auto t = Table::open(dir.file("T.DBF"), Access::Shared);
  for (unsigned round = 0; round < 20; ++round) {
    if (round % 3 == 0) readyParts(1 + round % 4);
    expectEveryRecordOnce(*t, 20000, 1 + round % 4);
  }
}

TEST(PartScanThreads, TwoScansAtOnceFromTwoThreads) {
  testing::Scratch dir;
  fill(dir.file("T.DBF"), 20000);
  auto t = Table::open(dir.file("T.DBF"), Access::Shared);
  auto u = Table::open(dir.file("T.DBF"), Access::Shared);
  for (unsigned round = 0; round < 10; ++round) {
    std::thread other([&] { expectEveryRecordOnce(*u, 20000, 3); });
    expectEveryRecordOnce(*t, 20000, 4);
    other.join();
  }
}

TEST(PartScanThreads, AScanInTheChildOfAFork) {
  testing::Scratch dir;
  fill(dir.file("T.DBF"), 20000);
  auto t = Table::open(dir.file("T.DBF"), Access::Shared);
  expectEveryRecordOnce(*t, 20000, 3);  // the parent's threads made
  const qbtest::Ending end = qbtest::Child([&] {
                               std::vector<std::string> buffers;
                               std::vector<uint32_t> seen(3, 0);
                               readInParts(*t, 20000, 3, buffers,
                                           [&](unsigned part, const char*, uint32_t n) { seen[part] += n; });
                               return seen[0] + seen[1] + seen[2] == 20000 ? 0 : 1;
                             }).wait();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, 0);
  expectEveryRecordOnce(*t, 20000, 3);
}

// Threads between scans sleep: once they have read their parts, and once told a scan comes, the
// process takes (next to) no processor time while it waits. The least of three waits is taken: on
// a machine busy with other work, time the processor was taken away may count in one; a thread that
// spins would take the whole of every wait.
double processSeconds() {
  timespec ts;
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

TEST(PartScanThreads, ThreadsWaitingForAScanTakeNoProcessorTime) {
  testing::Scratch dir;
  fill(dir.file("T.DBF"), 20000);
  auto t = Table::open(dir.file("T.DBF"), Access::Shared);
  for (const bool told : {false, true}) {
    expectEveryRecordOnce(*t, 20000, 4);
    if (told) readyParts(4);
    double least = 1;
    for (int wait = 0; wait < 3 && least >= 0.01; ++wait) {
      const double before = processSeconds();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      least = std::min(least, processSeconds() - before);
    }
    EXPECT_LT(least, 0.01) << (told ? "after readyParts" : "after a scan");
  }
}

}  // namespace
}  // namespace rt::dbf
