// The journalled write of several records: the plan's journal written over the start of its file,
// which stays between steps, cleared; its replay after a stop writes the plan exactly (each new
// record at its place, each changed field its bytes after) and nothing else, and a journal that is
// not a plan leaves the tables alone.
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/filetext.h"
#include "tests/support/testdisk.h"
#include "runtime/fs/diskspace.h"
#include "runtime/value/error.h"
#include "shell/indexedopen.h"
#include "store/hotjournals.h"
#include "store/journal.h"
#include "store/writeplan.h"
#include "tests/support/window.h"
#include "tests/support/powercutrun.h"
#include "tests/support/tempdir.h"

namespace storetest {
namespace {

constexpr const char* kName = "CAJA_1.PRE";

using qbtest::fileText;

// A terminal with NGANADOR open with every index of it, current: on a new data directory with
// every index file built, or on one made already.
struct Terminal {
  explicit Terminal(rt::testing::HarnessOptions o = {})
      : w(o, qbtest::WindowSetup{.allIndexes = o.dataDir.empty()}) {}
  qbtest::Window w;
  std::string dir = w.harness().dataDir();
  std::string journal = dir + "/" + kName;

  void open() {
    w.s.t.areas().select(1);
    ASSERT_TRUE(shell::useIndexed(w.s, "NGANADOR", {"NGANADOR", "NGANADO2", "NGANADO3", "NGANADO4"}));
  }
  rt::WorkArea& area() { return w.s.t.areas().current(); }
  // A step appending `numbers` (one winning-number record each, places 1, 2, 3 ...) and giving
  // `changed` (record, NUMERO) their numbers; its journal kept complete or cleared.
  bool step(const std::vector<int>& numbers, bool keep = false, const std::vector<std::pair<uint32_t, int>>& changed = {}) {
    rt::WorkArea& a = area();
    store::WritePlan plan(w.s);
    for (const auto& [recno, number] : changed)
      store::WritePlan::setField(a, plan.change(a, recno), "NUMERO", rt::Value::number(number, 0));
    for (size_t k = 0; k < numbers.size(); ++k) {
      std::string& rec = plan.append(a);
      store::WritePlan::setField(a, rec, "FECHA", rt::Value::date(rt::Date::fromYmd(2026, 1, 2)));
      store::WritePlan::setField(a, rec, "NO_LISTA", rt::Value::text("1"));
      store::WritePlan::setField(a, rec, "LOTERIA", rt::Value::text("AAA"));
      store::WritePlan::setField(a, rec, "LUGAR", rt::Value::number(static_cast<double>(k % 3 + 1), 0));
      store::WritePlan::setField(a, rec, "NUMERO", rt::Value::number(numbers[k], 0));
    }
    store::WritePlan::Options options;
    options.keep = keep;
    return plan.run(kName, {"SORTEO 02/01/2026 AAA"}, options);
  }
  // The NUMERO of every record by place and number (NGANADO4), then by record.
  std::string numbers() {
    rt::WorkArea& a = area();
    std::string out;
    a.setOrder(4);
    for (a.goTop(); !a.eof(); a.skip()) out += std::to_string(static_cast<int>(a.field("NUMERO").asNumber())) + " ";
    a.setOrder(0);
    for (a.goTop(); !a.eof(); a.skip()) out += std::to_string(static_cast<int>(a.field("NUMERO").asNumber())) + ",";
    return out;
  }
  // The NUMERO of every record, in record order.
  std::string byRecord() {
    const std::string all = numbers();
    return all.substr(all.rfind(' ') + 1);
  }
  // The journal's state set by hand, as a stop before its mark would leave it.
  void setState(store::JournalState st) {
    std::fstream f(journal, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(5);
    f.put(static_cast<char>(st));
  }
  // Record `recno`'s field `name` set behind the plan's back (another writer's change).
  void setField(uint32_t recno, const std::string& name, const rt::Value& v) {
    rt::WorkArea& a = area();
    a.goTo(recno);
    a.waitLock();
    a.setField(name, v);
    a.unlock();
    a.commit();
  }
};

TEST(PlanJournal, TheFileStaysClearedAndTheNextStepWritesOverIt) {
  Terminal t;
  t.open();
  ASSERT_TRUE(t.step({101, 102, 103, 104, 105, 106}));
  const std::string first = fileText(t.journal);
  EXPECT_EQ(first.rfind("QBJ5 0 ", 0), 0u) << first;  // cleared, left for the next step
  // the first new record whole at its place, each next one by its differences from the one
  // before: LUGAR (at 13) and NUMERO (14 to 16) in one run, as their one byte alike is too few to
  // part them
  EXPECT_NE(first.find("\nA NGANADOR 1 2032303236303130323141414131313031\n"), std::string::npos) << first;
  EXPECT_NE(first.find("\nA NGANADOR 2 ~13:32313032\n"), std::string::npos) << first;
  EXPECT_EQ(store::finishJournal(t.w.s, kName), store::Finish::Nothing);
  ASSERT_TRUE(t.step({7}, false, {{2, 202}}));
  const std::string second = fileText(t.journal);
  EXPECT_EQ(second.size(), first.size());  // written over the first, never cut
  EXPECT_EQ(second.rfind("QBJ5 0 ", 0), 0u);
  // the changed record: only its NUMERO (at 14, 3 bytes), before and after
  EXPECT_NE(second.find("\nC NGANADOR 2 14:313032:323032\n"), std::string::npos) << second;
  EXPECT_NE(second.find("\nA NGANADOR 7 "), std::string::npos) << second;
  EXPECT_EQ(t.numbers(), "7 101 104 105 202 103 106 101,202,103,104,105,106,7,");
}

// A step written in place names in its journal the files it writes, for whoever forces them to
// disk: its table, and each index file in which a record of it gains a key or changes its key. A
// record whose bytes stay the same changes no key, and the journal has no line of it.
TEST(PlanJournal, AStepWrittenInPlaceNamesTheIndexFilesItsKeysReach) {
  struct Case {
    const char* field;  // the field changed in record 2 (none: a new record instead)
    bool same;          // given the value it holds
    const char* files;  // the journal's line of the files it writes
    bool line;          // the journal has a line of record 2's change
  };
  const Case cases[] = {
      {"NUMERO", false, "DISCO NGANADOR.DBF NGANADO3.NTX NGANADO4.NTX", true},
      {"NUMERO", true, "DISCO NGANADOR.DBF", false},
      {"LUGAR", false, "DISCO NGANADOR.DBF NGANADO2.NTX NGANADO3.NTX NGANADO4.NTX", true},
      {"LOTERIA", false, "DISCO NGANADOR.DBF NGANADOR.NTX NGANADO2.NTX NGANADO3.NTX NGANADO4.NTX", true},
      {nullptr, false, "DISCO NGANADOR.DBF NGANADOR.NTX NGANADO2.NTX NGANADO3.NTX NGANADO4.NTX", false},
  };
  Terminal t;
  t.open();
  ASSERT_TRUE(t.step({101, 102, 103}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field ? c.field : "new record");
    rt::WorkArea& a = t.area();
    store::WritePlan plan(t.w.s);
    if (c.field) {
      std::string& rec = plan.change(a, 2);
      const rt::Value was = store::WritePlan::field(a, rec, c.field);
      const rt::Value now = c.same                        ? was
                            : was.type() == rt::Type::Number ? rt::Value::number(was.asNumber() + 1, 0)
                                                                    : rt::Value::text("BBB");
      store::WritePlan::setField(a, rec, c.field, now);
    } else {
      std::string& rec = plan.append(a);
      store::WritePlan::setField(a, rec, "LOTERIA", rt::Value::text("AAA"));
      store::WritePlan::setField(a, rec, "NUMERO", rt::Value::number(900, 0));
    }
    store::WritePlan::Options options;
    options.durableLater = true;
    ASSERT_TRUE(plan.run(kName, {"SORTEO 02/01/2026 AAA"}, options));
    const std::string whole = fileText(t.journal);
    const std::string text = whole.substr(0, whole.find("\nE ") + 1);  // what follows is an earlier journal's
    EXPECT_NE(text.find(std::string("\nS ") + c.files + "\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("\nC NGANADOR 2 ") != std::string::npos, c.line) << text;
    store::settleWritten(t.w.s, kName);
    EXPECT_EQ(store::readJournalHead(t.journal).state, store::JournalState::Cleared);
    // every order holds the record by its key as it is now
    a.checkOrdersWhole();
  }
}

// A step stopped after its journal, at any of its writes: the replay writes the plan again,
// exactly, once. A journal whose plan does not match its sum was never synced, so nothing of its
// step was written: it is void and the tables stay as they are.
TEST(PlanJournal, AReplayWritesThePlanExactlyAndAPlanNotMatchingItsSumNothing) {
  for (const bool flip : {false, true}) {
    SCOPED_TRACE(flip);
    Terminal t;
    t.open();
    ASSERT_TRUE(t.step({301}));
    ASSERT_TRUE(t.step({302, 303}, true, {{1, 311}}));
    std::string j = fileText(t.journal);
    t.setState(store::JournalState::Pending);
    // as if the stop came before the second new record and the change: one back to what it was
    t.setField(1, "NUMERO", rt::Value::number(301, 0));
    if (flip) {
      j = fileText(t.journal);
      j[j.find("\nA NGANADOR 3 ") + 20] ^= 1;
      std::ofstream(t.journal, std::ios::binary | std::ios::trunc) << j;
    }
    t.w.s.t.areas().closeAll();
    EXPECT_EQ(store::finishJournal(t.w.s, kName), flip ? store::Finish::Voided : store::Finish::Finished);
    EXPECT_EQ(store::readJournalHead(t.journal).state,
              flip ? store::JournalState::Void : store::JournalState::Finished);
    EXPECT_EQ(store::finishJournal(t.w.s, kName), store::Finish::Nothing);  // once
    t.open();
    EXPECT_EQ(t.numbers(), flip ? "301 302 303 301,302,303," : "302 311 303 311,302,303,");
  }
}

// The replay writes only the fields its plan changes: another terminal's change of other fields of
// the same record (under another gate) stays.
TEST(PlanJournal, AReplayWritesOnlyTheFieldsItsPlanChanges) {
  Terminal t;
  t.open();
  ASSERT_TRUE(t.step({401}));
  ASSERT_TRUE(t.step({}, true, {{1, 402}}));
  t.setState(store::JournalState::Pending);
  t.setField(1, "NUMERO", rt::Value::number(401, 0));        // the plan's write not done
  t.setField(1, "LOTERIA", rt::Value::text("BBB"));           // another writer's field
  t.w.s.t.areas().closeAll();
  EXPECT_EQ(store::finishJournal(t.w.s, kName), store::Finish::Finished);
  t.open();
  rt::WorkArea& a = t.area();
  a.goTo(1);
  EXPECT_EQ(a.field("NUMERO").asNumber(), 402);
  EXPECT_EQ(a.field("LOTERIA").asText(), "BBB");
}

// A step's changed records of one table are each written under its lock and let go together at the
// end of their run; a record another terminal holds is waited for with those written before it let
// go, so that no terminal waits while holding what another may be waiting for.
TEST(PlanJournal, ChangedRecordsAreLetGoTogetherAndBeforeAnyWait) {
  Terminal t;
  t.open();
  ASSERT_TRUE(t.step({501, 502, 503}));
  rt::WorkArea other(t.w.s.t.names()), third(t.w.s.t.names());
  ASSERT_TRUE(other.open("NGANADOR", rt::OpenMode::Shared));
  ASSERT_TRUE(third.open("NGANADOR", rt::OpenMode::Shared));
  other.goTo(3);
  ASSERT_TRUE(other.lock());
  bool stored = false;
  std::thread step([&] { stored = t.step({}, false, {{1, 511}, {3, 533}, {2, 522}}); });
  // record 1 written, then let go while the step waits for record 3
  bool letGo = false;
  for (int i = 0; i < 2000 && !letGo; ++i) {
    third.goTo(1);
    letGo = third.field("NUMERO").asNumber() == 511 && third.lock();
    if (!letGo) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(letGo);
  third.unlock();
  other.unlock();
  step.join();
  EXPECT_TRUE(stored);
  for (uint32_t r : {1u, 2u, 3u}) {  // every one let go at the end
    third.goTo(r);
    EXPECT_TRUE(third.lock()) << r;
  }
  third.unlock();
  EXPECT_EQ(t.byRecord(), "511,522,533,");
}

std::string fileOf(int fd) {
  char link[PATH_MAX] = {};
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
  const std::string path = n > 0 ? std::string(link, static_cast<size_t>(n)) : std::string();
  return path.substr(path.rfind('/') + 1);
}

// A write or a sync of a step that fails reaches its caller, and nothing is left half-written:
// before the tables, the step is refused with the error and nothing is pending; in the tables, the
// error is thrown with the journal pending, which the next terminal finishes whole; the complete
// mark or the clearing that fails ends the journal all the same (cleared on disk, or erased).
TEST(PlanJournal, AFailedWriteOrSyncIsReportedAndLeavesNothingHalfWritten) {
  enum class Outcome { Refused, Thrown, Done };
  struct Case {
    const char* what;
    const char* file;  // the file whose sync fails ("": a write fails instead)
    int nth;           // from its nth sync on
    bool lasting;      // and every later sync of it
    Outcome outcome;
    store::JournalState left;  // the journal's state on disk afterwards
  };
  const Case cases[] = {
      {"the journal's sync", kName, 1, false, Outcome::Refused, store::JournalState::Cleared},
      {"every sync of the journal", kName, 1, true, Outcome::Refused, store::JournalState::None},
      {"the table's sync", "NGANADOR.DBF", 1, false, Outcome::Thrown, store::JournalState::Pending},
      {"the complete mark's sync", kName, 2, false, Outcome::Done, store::JournalState::Cleared},
      {"the mark's and the clearing's syncs", kName, 2, true, Outcome::Done, store::JournalState::None},
      {"the clearing's write", "", 0, false, Outcome::Done, store::JournalState::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Terminal t;
    t.open();
    ASSERT_TRUE(t.step({501}));
    int syncs = 0;
    qbtest::disk().syncFault = [&](int fd) {
      if (*c.file == 0 || fileOf(fd) != c.file) return 0;
      ++syncs;
      return syncs == c.nth || (c.lasting && syncs > c.nth) ? EIO : 0;
    };
    store::WritePlan plan(t.w.s);
    rt::WorkArea& a = t.area();
    store::WritePlan::setField(a, plan.change(a, 1), "NUMERO", rt::Value::number(511, 0));
    store::WritePlan::setField(a, plan.append(a, a.recordBytes()), "NUMERO", rt::Value::number(512, 0));
    store::WritePlan::Options options;
    if (*c.file == 0) options.settle = [] { qbtest::disk().writeFault = [] { return EIO; }; };
    Outcome outcome = Outcome::Done;
    try {
      if (!plan.run(kName, {"SORTEO 02/01/2026 AAA"}, options)) outcome = Outcome::Refused;
    } catch (const rt::Error&) {
      outcome = Outcome::Thrown;
    }
    qbtest::disk().syncFault = nullptr;
    qbtest::disk().writeFault = nullptr;
    EXPECT_EQ(outcome, c.outcome);
    if (outcome == Outcome::Refused) {
      EXPECT_EQ(plan.failure(), EIO);
    }
    EXPECT_EQ(store::readJournalHead(t.journal).state, c.left);
    t.w.s.t.areas().closeAll();
    EXPECT_EQ(store::finishJournal(t.w.s, kName),
              c.outcome == Outcome::Thrown ? store::Finish::Finished : store::Finish::Nothing);
    t.open();
    EXPECT_EQ(t.byRecord(), c.outcome == Outcome::Refused ? "501," : "511,512,");
  }
}

// Lines that are not writes, or a new record told by differences that are not: the journal cannot
// be finished, stays pending, and nothing is written. A record told by its differences from the
// one before it is read when it is one.
TEST(PlanJournal, ALineThatIsNotAWriteLeavesTheJournalPendingAndTheTablesAlone) {
  struct Case {
    const char* second;  // the second line's bytes after the new record's place
    bool whole;
    const char* numbers;
  };
  const std::string rec = "2032303236303130323141414131313031";  // 20260102 1 AAA place 1, 101
  for (const Case c : {Case{"~13:32313032", true, "101 102 101,102,"}, Case{"~", true, "101 101 101,101,"},
                       Case{"~16:32,13:32", true, "101 102 101,102,"}, Case{"~17:32", false, ""},
                       Case{"~13:3", false, ""}, Case{"~13:32,", false, ""}, Case{"~x:32", false, ""},
                       Case{"~13:ZZ", false, ""}}) {
    SCOPED_TRACE(c.second);
    Terminal t;
    store::Journal j(t.w.s.t.names(), kName);
    ASSERT_EQ(j.begin("CAJA_1", {}, "A NGANADOR 1 " + rec + "\nA NGANADOR 2 " + c.second + "\n", 2), 0);
    j.close();
    EXPECT_EQ(store::finishJournal(t.w.s, kName), c.whole ? store::Finish::Finished : store::Finish::Failed);
    EXPECT_EQ(store::readJournalHead(t.journal).state,
              c.whole ? store::JournalState::Finished : store::JournalState::Pending);
    t.open();
    EXPECT_EQ(t.numbers(), c.numbers);
  }
  // a new record's place past the table's end: records before it are gone
  Terminal t;
  store::Journal j(t.w.s.t.names(), kName);
  ASSERT_EQ(j.begin("CAJA_1", {}, "A NGANADOR 2 " + rec + "\n", 1), 0);
  j.close();
  EXPECT_EQ(store::finishJournal(t.w.s, kName), store::Finish::Failed);
  t.open();
  EXPECT_EQ(t.numbers(), "");
}

// A new record's place that holds another record (put there by a writer that did not finish the
// journal first) is not written over: the replay stops, the journal stays pending.
TEST(PlanJournal, ANewRecordsPlaceHoldingAnotherRecordIsNotWrittenOver) {
  Terminal t;
  t.open();
  ASSERT_TRUE(t.step({501}));
  t.w.s.t.areas().closeAll();
  const std::string rec = "2032303236303130323141414131313031";  // 20260102 1 AAA place 1, 101
  store::Journal j(t.w.s.t.names(), kName);
  ASSERT_EQ(j.begin("CAJA_1", {}, "A NGANADOR 1 " + rec + "\n", 1), 0);
  j.close();
  EXPECT_EQ(store::finishJournal(t.w.s, kName), store::Finish::Failed);
  EXPECT_EQ(store::readJournalHead(t.journal).state, store::JournalState::Pending);
  t.open();
  EXPECT_EQ(t.numbers(), "501 501,");
}

// A step complete on disk whose clearing was not, then the next step written over its journal: a
// power cut at any point of the next step, whatever it keeps of its pages (its later pages without
// its first among them), never runs the earlier step again over a change made since, and leaves the
// next step whole or absent.
int restartAfterTheCut(const std::string& dir, const std::string& said) {
  rt::testing::HarnessOptions o;
  o.dataDir = dir;
  Terminal t(o);
  qbtest::disk().boot = "boot-after-the-cut";
  store::finishJournal(t.w.s, kName, true);
  if (store::readJournalHead(t.journal).state == store::JournalState::Pending) return 4;
  t.open();
  std::string next;
  for (int k = 0; k < 200; ++k) next += std::to_string(600 + k) + ",";
  const std::string records = t.byRecord();
  if (records == "121,102,103," || records == "121,102,103," + next) return 0;
  std::ofstream(said) << (records.rfind("121,", 0) == 0 ? "the next step neither whole nor absent: "
                                                        : "the earlier step ran again: ")
                      << records.substr(0, 40);
  return 5;
}

TEST(PlanJournalPowerCut, ACompletedStepIsNeverRunAgainWhateverTheNextStepLeaves) {
  qbtest::disk().boot = "boot-of-the-steps";
  struct BootBack {
    ~BootBack() { qbtest::disk().boot.reset(); }
  } bootBack;
  Terminal t;
  t.open();
  ASSERT_TRUE(t.step({101, 102, 103}));
  // The earlier step: complete, its journal not cleared (as when its clearing never reached the
  // disk); then another writer changes the field it wrote.
  ASSERT_TRUE(t.step({}, true, {{1, 111}}));
  ASSERT_EQ(store::readJournalHead(t.journal).state, store::JournalState::Complete);
  t.setField(1, "NUMERO", rt::Value::number(121, 0));
  t.w.s.t.areas().closeAll();
  const crashimage::Files before = crashimage::snapshot(t.dir);
  std::vector<crashimage::Op> ops;
  {
    t.open();
    std::vector<int> numbers;
    for (int k = 0; k < 200; ++k) numbers.push_back(600 + k);
    crashimage::Recorder rec(t.dir);
    ASSERT_TRUE(t.step(numbers));
    ops = std::move(rec.ops);
  }
  size_t journalBytes = 0;
  for (const crashimage::Op& op : ops)
    if (op.name == kName && op.kind == qbtest::ChangeKind::Write) journalBytes = std::max(journalBytes, op.bytes.size());
  ASSERT_GT(journalBytes, 4096u);  // the next journal spans pages
  ASSERT_LT(ops.size(), 48u);      // every cut is tried
  qbtest::TempDir scratch;
  crashimage::expectEveryImageSound(before, ops, scratch.path(), restartAfterTheCut, "print('OK')\n", 48);
}

}  // namespace
}  // namespace storetest
