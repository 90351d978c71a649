// A step that writes several tables side by side writes each table (its records and its index
// files) on one thread: every file gets the writes one thread would give it, in the same
// order; a failure of one table ends the step with the error one thread meets, the journal left
// pending, and its replay makes every table whole.
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fs/sidebyside.h"
#include "runtime/value/error.h"
#include "shell/indexedopen.h"
#include "store/hotjournals.h"
#include "store/journal.h"
#include "store/writeplan.h"
#include "tests/support/testdisk.h"
#include "tests/support/window.h"

namespace storetest {
namespace {

constexpr const char* kName = "CAJA_1.PRE";

std::string fileOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// A terminal with NGANADOR (area 1) and SERIALES (area 2) open with their indexes, each holding
// records written by a first step.
struct TwoTables {
  TwoTables() {
    w.s.t.areas().select(1);
    EXPECT_TRUE(shell::useIndexed(w.s, "NGANADOR", {"NGANADOR", "NGANADO2", "NGANADO3", "NGANADO4"}));
    w.s.t.areas().select(2);
    EXPECT_TRUE(shell::useIndexed(w.s, "SERIALES", {"SERIALES", "FECHA"}));
    EXPECT_TRUE(step({101, 102}, {1, 2}, {}, {}));
  }
  rt::WorkArea& winners() { return w.s.t.areas().area(1); }
  rt::WorkArea& serials() { return w.s.t.areas().area(2); }

  // A step appending winning numbers `numbers` and ticket records of serials `serials`, and
  // giving `changed` (a record of each table) the number and serial it holds plus 500.
  bool step(const std::vector<int>& numbers, const std::vector<int>& serialNumbers, const std::vector<uint32_t>& changed,
            const store::WritePlan::Options& options) {
    store::WritePlan plan(w.s);
    rt::WorkArea& n = winners();
    rt::WorkArea& t = serials();
    for (uint32_t recno : changed) {
      std::string& won = plan.change(n, recno);
      store::WritePlan::setField(n, won, "NUMERO",
                                 rt::Value::number(store::WritePlan::field(n, won, "NUMERO").asNumber() + 500, 0));
    }
    for (int number : numbers) {
      std::string& rec = plan.append(n);
      store::WritePlan::setField(n, rec, "FECHA", rt::Value::date(rt::Date::fromYmd(2026, 1, 2)));
      store::WritePlan::setField(n, rec, "NO_LISTA", rt::Value::text("1"));
      store::WritePlan::setField(n, rec, "LOTERIA", rt::Value::text("AAA"));
      store::WritePlan::setField(n, rec, "LUGAR", rt::Value::number(1, 0));
      store::WritePlan::setField(n, rec, "NUMERO", rt::Value::number(number, 0));
    }
    for (uint32_t recno : changed) {
      std::string& ticket = plan.change(t, recno);
      store::WritePlan::setField(t, ticket, "SERIAL",
                                 rt::Value::number(store::WritePlan::field(t, ticket, "SERIAL").asNumber() + 500, 0));
    }
    for (int serial : serialNumbers) {
      std::string& rec = plan.append(t);
      store::WritePlan::setField(t, rec, "SERIAL", rt::Value::number(serial, 0));
      store::WritePlan::setField(t, rec, "FECHA", rt::Value::date(rt::Date::fromYmd(2026, 1, 2)));
      store::WritePlan::setField(t, rec, "HORA", rt::Value::text("10:00"));
    }
    return plan.run(kName, {"PRUEBA"}, options);
  }
  // Every record of both tables in the order of their first index (NUMERO, SERIAL), then by record.
  std::string records() {
    std::string out;
    for (auto [a, field] : {std::pair{&winners(), "NUMERO"}, std::pair{&serials(), "SERIAL"}}) {
      for (int order : {1, 0}) {
        a->setOrder(order);
        for (a->goTop(); !a->eof(); a->skip()) out += std::to_string(static_cast<int>(a->field(field).asNumber())) + " ";
        out += "|";
      }
    }
    return out;
  }

  qbtest::Window w{rt::testing::HarnessOptions{}, qbtest::WindowSetup{.allIndexes = true}};
  std::string journal = w.harness().dataDir() + "/" + kName;
};

// What a step did to each file (by name), in order, and the threads that did it.
struct Watched {
  std::map<std::string, std::vector<std::string>> changes;
  std::map<std::string, std::set<std::thread::id>> threads;
};

Watched watchedStep(bool oneThread, bool durableLater) {
  TwoTables t;
  Watched seen;
  qbtest::disk().watch = [&](const qbtest::FileChange& c) {
    const std::string file = fileOf(c.path);
    seen.changes[file].push_back(std::to_string(static_cast<int>(c.kind)) + " " + std::to_string(c.offset) + " " +
                                 std::string(c.bytes));
    if (file != kName) seen.threads[file].insert(std::this_thread::get_id());
  };
  store::WritePlan::Options options;
  options.sideBySide = !oneThread;
  options.durableLater = durableLater;
  const bool done = t.step({103, 104, 105}, {3, 4}, {1}, options);
  qbtest::disk().watch = nullptr;
  EXPECT_TRUE(done);
  EXPECT_EQ(t.records(), "601 102 103 104 105 |601 102 103 104 105 |2 3 4 501 |501 2 3 4 |");
  return seen;
}

TEST(SideBySide, EachFileGetsTheWritesOfOneThreadInTheirOrderAndEachTableOneThread) {
  for (const bool durableLater : {false, true}) {
    SCOPED_TRACE(durableLater);
    const Watched one = watchedStep(true, durableLater);
    const Watched both = watchedStep(false, durableLater);
    // every file but the journal (its head names the step by a mark of its own)
    EXPECT_EQ(both.changes.size(), one.changes.size());
    for (const auto& [file, changes] : one.changes)
      if (file != kName) EXPECT_TRUE(both.changes.count(file) && both.changes.at(file) == changes) << file;
    for (const char* file : {"NGANADOR.DBF", "NGANADOR.NTX", "SERIALES.DBF", "SERIALES.NTX", "FECHA.NTX"}) {
      EXPECT_FALSE(one.changes.at(file).empty()) << file;
      EXPECT_EQ(both.threads.at(file).size(), 1u) << file;  // a table and its indexes on one thread
    }
    EXPECT_EQ(one.threads.at("NGANADOR.DBF"), one.threads.at("SERIALES.DBF"));
    EXPECT_EQ(both.threads.at("NGANADOR.DBF"), one.threads.at("NGANADOR.DBF"));  // the first on the caller's
    EXPECT_EQ(both.threads.at("SERIALES.NTX"), both.threads.at("SERIALES.DBF"));
  }
}

// The parts of a job run side by side: the first, on the calling thread, waits for the second,
// which a kept thread takes meanwhile; then every part has run once.
TEST(SideBySide, APartWaitingForAnotherLetsAKeptThreadTakeIt) {
  std::mutex m;
  std::condition_variable changed;
  std::vector<int> runs(4, 0);
  bool secondRan = false;
  std::thread::id secondOn;
  rt::fs::runSideBySide(4, [&](unsigned part) {
    std::unique_lock<std::mutex> hold(m);
    ++runs[part];
    if (part == 1) {
      secondRan = true;
      secondOn = std::this_thread::get_id();
      changed.notify_all();
    }
    if (part == 0) changed.wait_for(hold, std::chrono::seconds(20), [&] { return secondRan; });
  });
  EXPECT_TRUE(secondRan);
  EXPECT_NE(secondOn, std::this_thread::get_id());
  EXPECT_EQ(runs, std::vector<int>(4, 1));
}

// A run ended as a failure of one table ends it: the error, and the state the journal is left in.
struct Ended {
  std::string error;
  store::JournalState left = store::JournalState::None;
};

// The step of `t` run with `options`, then finished by whoever comes next: the journal must be
// pending and its replay make both tables whole.
Ended failedStep(TwoTables& t, const store::WritePlan::Options& options) {
  Ended ended;
  try {
    t.step({103, 104, 105}, {3, 4}, {1}, options);
  } catch (const rt::Error& e) {
    ended.error = e.description() + " " + fileOf(e.subject());
  }
  qbtest::disk().writeFault = nullptr;
  qbtest::disk().syncFault = nullptr;
  ended.left = store::readJournalHead(t.journal).state;
  t.w.s.t.areas().closeAll();
  EXPECT_EQ(store::finishJournal(t.w.s, kName), store::Finish::Finished);
  t.w.s.t.areas().select(1);
  EXPECT_TRUE(shell::useIndexed(t.w.s, "NGANADOR", {"NGANADOR", "NGANADO2", "NGANADO3", "NGANADO4"}));
  t.w.s.t.areas().select(2);
  EXPECT_TRUE(shell::useIndexed(t.w.s, "SERIALES", {"SERIALES", "FECHA"}));
  EXPECT_EQ(t.records(), "601 102 103 104 105 |601 102 103 104 105 |2 3 4 501 |501 2 3 4 |");
  return ended;
}

// The second table's file cannot be synced: side by side or on one thread, the same error, the
// journal pending, and whoever comes next writes the whole plan.
TEST(SideBySide, AFailedSyncOfOneTableEndsTheStepWithTheErrorOfOneThread) {
  Ended ends[2];
  for (const bool oneThread : {true, false}) {
    TwoTables t;
    qbtest::disk().syncFault = [](int fd) { return fileOf(qbtest::TestDisk::nameOf(fd)) == "SERIALES.DBF" ? EIO : 0; };
    store::WritePlan::Options options;
    options.sideBySide = !oneThread;
    ends[oneThread] = failedStep(t, options);
  }
  for (const Ended& e : ends) EXPECT_EQ(e.left, store::JournalState::Pending);
  EXPECT_NE(ends[1].error.find("SERIALES"), std::string::npos) << ends[1].error;
  EXPECT_EQ(ends[0].error, ends[1].error);
}

}  // namespace
}  // namespace storetest
