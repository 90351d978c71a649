// The journal of a step of several writes: the file stays between steps, its head cleared; each
// step writes its journal over the start of the file with its plan summed and a room for its
// marks; a recovery finishes journals of this kind and of the older kind.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/indexedopen.h"
#include "store/storejournal.h"
#include "store/writeplan.h"
#include "tests/sales/screenfixture.h"
#include "tests/support/killedchild.h"

namespace storetest {
namespace {

using salestest::SalesScreen;

constexpr const char* kName = "CAJA_1.TST";

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void writeText(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A terminal with NGANADOR open with every index of it, current.
struct Terminal {
  SalesScreen w;
  std::string dir = w.harness().dataDir();
  std::string journal = dir + "/" + kName;

  void open() {
    w.s.t.areas().select(1);
    ASSERT_TRUE(shell::useIndexed(w.s, "NGANADOR", {"NGANADOR", "NGANADO2", "NGANADO3", "NGANADO4"}));
  }
  // A step appending `numbers` (one winning-number record each, places 1, 2, 3 ...), kept or not.
  bool step(const std::vector<int>& numbers, bool keep = false) {
    rt::WorkArea& a = w.s.t.areas().current();
    store::WritePlan plan(w.s);
    for (size_t k = 0; k < numbers.size(); ++k) {
      std::string& rec = plan.append(a);
      store::WritePlan::setField(a, rec, "FECHA", rt::Value::date(rt::Date::fromYmd(2026, 1, 2)));
      store::WritePlan::setField(a, rec, "NO_LISTA", rt::Value::text("1"));
      store::WritePlan::setField(a, rec, "LOTERIA", rt::Value::text("AAA"));
      store::WritePlan::setField(a, rec, "LUGAR", rt::Value::number(static_cast<double>(k % 3 + 1), 0));
      store::WritePlan::setField(a, rec, "NUMERO", rt::Value::number(numbers[k], 0));
    }
    return plan.run(kName, {"SORTEO 02/01/2026 AAA"}, keep);
  }
  // The NUMERO of every record by place and number (NGANADO4), then by record.
  std::string numbers() {
    rt::WorkArea& a = w.s.t.areas().current();
    std::string out;
    a.setOrder(4);
    for (a.goTop(); !a.eof(); a.skip()) out += std::to_string(static_cast<int>(a.field("NUMERO").asNumber())) + " ";
    a.setOrder(0);
    for (a.goTop(); !a.eof(); a.skip()) out += std::to_string(static_cast<int>(a.field("NUMERO").asNumber())) + ",";
    return out;
  }
};

TEST(PlanJournal, TheFileStaysClearedAndTheNextStepWritesOverIt) {
  Terminal t;
  t.open();
  ASSERT_TRUE(t.step({101, 102, 103, 104, 105, 106}));
  const std::string first = fileText(t.journal);
  EXPECT_EQ(first.rfind("QBW0 ", 0), 0u) << first;  // cleared, left for the next step
  // the first new record whole, each next one by its differences from the one before: LUGAR (at
  // 13) and NUMERO (14 to 16) in one run, as their one byte alike is too few to part them
  EXPECT_NE(first.find("\nW NGANADOR 0 0 - 2032303236303130323141414131313031\n"), std::string::npos) << first;
  EXPECT_NE(first.find("\nW NGANADOR 0 0 - ~13:32313032\n"), std::string::npos) << first;
  EXPECT_FALSE(store::planJournalHeld(t.journal));
  EXPECT_FALSE(store::finishPlan(t.w.s, kName).found);
  ASSERT_TRUE(t.step({7}));
  const std::string second = fileText(t.journal);
  EXPECT_EQ(second.size(), first.size());  // written over the first, never cut
  EXPECT_EQ(second.rfind("QBW0 ", 0), 0u);
  EXPECT_NE(second.find("\nP 1 "), std::string::npos) << second;
  EXPECT_EQ(t.numbers(), "7 101 104 102 105 103 106 101,102,103,104,105,106,7,");
}

// A journal kept complete by its step, its completion mark then taken away by hand: as a stop
// would leave it once every write was done.
std::string unfinished(Terminal& t) {
  t.open();
  EXPECT_TRUE(t.step({301, 302, 303}, true));
  std::string j = fileText(t.journal);
  const size_t c = j.find("\nC\n");
  EXPECT_NE(c, std::string::npos) << j;
  j[c + 1] = '\n';
  return j;
}

TEST(PlanJournal, APlanThatDoesNotMatchItsSumIsVoid) {
  struct Case {
    const char* what;
    bool flip;  // a byte of the plan changed
    bool whole;
  };
  for (const Case c : {Case{"as written", false, true}, Case{"a byte of the plan changed", true, false}}) {
    SCOPED_TRACE(c.what);
    Terminal t;
    std::string j = unfinished(t);
    if (c.flip) {
      const size_t w = j.find("\nW NGANADOR 0 ");
      ASSERT_NE(w, std::string::npos);
      const size_t hex = j.find(' ', w + 14) + 1;  // the record's bytes before ("-"), then after
      const size_t after = j.find(' ', hex) + 1;
      j[after + 3] = j[after + 3] == '0' ? '1' : '0';
    }
    writeText(t.journal, j);
    ASSERT_TRUE(store::planJournalHeld(t.journal));
    t.w.s.t.areas().closeAll();
    const store::PlanRecovery r = store::finishPlan(t.w.s, kName);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.whole, c.whole);
    store::dropPlanJournal(t.w.s, kName);
    EXPECT_FALSE(store::planJournalHeld(t.journal));
    t.open();
    EXPECT_EQ(t.numbers(), "301 302 303 301,302,303,");
  }
}

// A recovery stopped right after it began, again and again, writes its marks past the room the
// step left for them; the journal still reads whole, and the last recovery finishes the step.
TEST(PlanJournal, ARecoveryBegunMoreTimesThanItsRoomHoldsStillFinishes) {
  Terminal t;
  std::string j = unfinished(t);
  writeText(t.journal, j);
  t.w.s.t.areas().closeAll();
  const size_t before = std::count(j.begin(), j.end(), 'X');
  for (int n = 0; n < 45; ++n) {
    const int code = qbtest::exitOfChild([&] {
      store::storeWriteHook() = [] { _exit(86); };  // right after the recovery's first line
      store::finishPlan(t.w.s, kName);
      return 0;
    });
    ASSERT_EQ(code, 86) << n;
  }
  const std::string marked = fileText(t.journal);
  EXPECT_EQ(static_cast<size_t>(std::count(marked.begin(), marked.end(), 'X')), before + 45);
  const size_t planEnd = j.find('\n', j.find("\nP ") + 1);
  EXPECT_GT(marked.rfind("X\n"), planEnd + 80);  // past the room left after the plan
  const store::PlanRecovery r = store::finishPlan(t.w.s, kName);
  EXPECT_TRUE(r.found);
  EXPECT_TRUE(r.whole);
  EXPECT_NE(fileText(t.journal).find("X\nC\n"), std::string::npos);
  store::dropPlanJournal(t.w.s, kName);
  t.open();
  EXPECT_EQ(t.numbers(), "301 302 303 301,302,303,");
}

// A journal of the older kind (a file of its own, unsummed, its lines at its end) left by a stop
// before its last write: finished as before, then cleared.
TEST(PlanJournal, AnOlderJournalIsFinishedAsBefore) {
  Terminal t;
  t.open();
  ASSERT_TRUE(t.step({401}));
  rt::WorkArea& a = t.w.s.t.areas().current();
  a.goTo(1);
  std::string rec = a.recordBytes();
  store::WritePlan::setField(a, rec, "NUMERO", rt::Value::number(402, 0));
  std::string hex;
  for (unsigned char ch : rec) {
    char two[3];
    std::snprintf(two, sizeof two, "%02X", ch);
    hex += two;
  }
  t.w.s.t.areas().closeAll();
  std::filesystem::remove(t.journal);
  writeText(t.journal, "QBW1 -\nF SORTEO 02/01/2026 AAA\nW NGANADOR 0 1 - " + hex + "\nP 1\n");
  const store::PlanRecovery r = store::finishPlan(t.w.s, kName);
  EXPECT_TRUE(r.found);
  EXPECT_TRUE(r.whole);
  EXPECT_EQ(store::subjectValue(r.subject, "SORTEO"), "02/01/2026 AAA");
  EXPECT_EQ(fileText(t.journal).substr(fileText(t.journal).size() - 4), "X\nC\n");
  store::dropPlanJournal(t.w.s, kName);
  EXPECT_FALSE(store::planJournalHeld(t.journal));
  t.open();
  EXPECT_EQ(t.numbers(), "401 402 401,402,");
}

// A new record told by its differences from the one before it: read when it is one, and the plan
// is none when it is not (a journal of the older kind, unsummed, so that only the lines count).
TEST(PlanJournal, ARecordToldByItsDifferencesIsReadOnlyWhenItIsOne) {
  struct Case {
    const char* second;  // the second W line's bytes after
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
    t.open();
    t.w.s.t.areas().closeAll();
    writeText(t.journal, "QBW1 -\nW NGANADOR 0 0 - " + rec + "\nW NGANADOR 0 0 - " + c.second + "\nP 2\n");
    const store::PlanRecovery r = store::finishPlan(t.w.s, kName);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.whole, c.whole);
    store::dropPlanJournal(t.w.s, kName);
    t.open();
    EXPECT_EQ(t.numbers(), c.numbers);
  }
  // the first new record of a run has no record before it to differ from
  Terminal t;
  writeText(t.journal, "QBW1 -\nW NGANADOR 0 0 - ~13:32313032\nP 1\n");
  EXPECT_FALSE(store::finishPlan(t.w.s, kName).whole);
}

}  // namespace
}  // namespace storetest
