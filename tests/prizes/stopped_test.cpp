// A terminal stopped in the middle of a step while the others go on working: every writer of
// several records (a ticket's store by F2 and by F8, a diskette's receipt, a payment, a
// cancellation, a prize computation, a manager's re-run, the day totals, a terminal's totals, an
// issued list, a manager's change in the table browser) is killed at each of its writes; another terminal, in a process of its own, then
// runs each other step or compacts the data directory; then the stopped terminal starts again. Its step is whole or absent (and whole once done again), the
// other terminal's work stays as it was done (a printed ticket keeps its serial and its lines), the
// sold amounts equal their lines, the prizes equal their totals, and every index agrees with its
// table (checked by Perl's XBase::Index). The scenarios the stopped terminal once got wrong are
// cases of their own.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exchange/receive.h"
#include "exchange/transfercheck.h"
#include "exchange/transferfile.h"
#include "tests/support/testdisk.h"
#include "stoppedday.h"
#include "tests/support/killedchild.h"
#include "tests/support/tempdir.h"

using namespace rt::literals;

namespace stoppedtest {
namespace {

// --- the writers (terminal 1) and what the others do meanwhile (terminal 2) ---

// A step of several records at terminal 1: what it does, and whether the tables hold it whole,
// not at all, or anything else ("" for whole, "absent", else what is wrong).
struct Writer {
  const char* name;
  std::function<bool(const Dirs&)> step;
  std::function<std::string(const std::string&)> state;
};

const std::vector<shell::Bet> kTerminalOnesBets{{"CAR", "3", "456", 2.00_bs, " "}, {"CAR", "3", "123", 0.20_bs, " "}};

// A ticket of terminal 1 with its two lines, once, or none.
std::string ticketState(const std::string& dir) {
  const std::multiset<std::string> lines = linesOf(dir, "1");
  if (lines.empty()) return "absent";
  if (lines.size() != 2) return "terminal 1's ticket has " + std::to_string(lines.size()) + " lines";
  const std::string serial = lines.begin()->substr(0, lines.begin()->find(' '));
  if (*lines.begin() != serial + " CAR 123 20" || *lines.rbegin() != serial + " CAR 456 200")
    return "terminal 1's lines are " + *lines.begin() + ", " + *lines.rbegin();
  return "";
}

const Writer kWriters[] = {
    {"F2", [](const Dirs& d) { return sell(d, 1, kTerminalOnesBets, true) > 0; }, ticketState},
    {"F8", [](const Dirs& d) { return sell(d, 1, kTerminalOnesBets, false) > 0; }, ticketState},
    {"receipt", [](const Dirs& d) { return receive(d, 1); },
     [](const std::string& dir) -> std::string {
       const std::multiset<std::string> lines = linesOf(dir, "001");
       if (lines.empty()) return fs::exists(dir + "/DISCOREC.TXT") ? "registered, not stored" : "absent";
       if (lines.size() != 2) return "the receipt stored " + std::to_string(lines.size()) + " lines";
       return fs::exists(dir + "/DISCOREC.TXT") ? "" : "stored, not registered";
     }},
    {"payment", [](const Dirs& d) { return pay(d, 1, kUnpaid); },
     [](const std::string& dir) -> std::string {
       const std::multiset<std::string> p = prizesOf(dir, kUnpaid);
       if (p == std::multiset<std::string>{"unpaid"}) return "absent";
       if (p == std::multiset<std::string>{"paid by 1"}) return "";
       return "ticket 4's prizes: " + std::to_string(p.size()) + " " + (p.empty() ? "" : *p.begin());
     }},
    {"cancellation", [](const Dirs& d) { return cancel(d, 1, kUncancelled); },
     [](const std::string& dir) -> std::string {
       size_t lines = 0, records = 0;
       for (const auto& r : live(dir, "DETASERI")) lines += number(r, "SERIAL") == static_cast<double>(kUncancelled);
       for (const auto& r : live(dir, "TICKELIM")) records += number(r, "SERIAL") == static_cast<double>(kUncancelled);
       if (lines == 1 && records == 0) return "absent";
       if (lines == 0 && records == 1) return "";
       return "ticket 3: " + std::to_string(lines) + " live lines, " + std::to_string(records) + " cancellations";
     }},
    {"computation", [](const Dirs& d) { return draw(d, 1, "BRA", "777"); },
     [](const std::string& dir) -> std::string {
       const std::string numbers = numbersOf(dir, "BRA");
       const std::multiset<std::string> p = prizesOf(dir, kUndrawn);
       if (numbers.empty() && p.empty()) return "absent";
       if (numbers == "777 300 47 " && p == std::multiset<std::string>{"unpaid"}) return "";
       return "BRA drawn with " + numbers + " and " + std::to_string(p.size()) + " prizes of ticket 6";
     }},
    {"re-run", [](const Dirs& d) { return draw(d, 1, "AUR", "456", true); },
     [](const std::string& dir) -> std::string {
       const std::string numbers = numbersOf(dir, "AUR");
       const bool paidKept = prizesOf(dir, kPaid) == std::multiset<std::string>{"paid by 3"};
       if (!paidKept) return "ticket 1's paid prize not kept once";
       // Ticket 5's prize may have been paid by terminal 2 before the re-run (then kept, paid).
       const std::multiset<std::string> run = prizesOf(dir, kRun);
       if (numbers == "123 300 47 " && prizesOf(dir, kUnpaid) == std::multiset<std::string>{"unpaid"} &&
           prizesOf(dir, kUncancelled).empty())
         return "absent";
       if (numbers == "456 300 47 " && prizesOf(dir, kUnpaid).empty() &&
           prizesOf(dir, kUncancelled) == std::multiset<std::string>{"unpaid"} && run.count("unpaid") == 0)
         return "";
       return "AUR drawn with " + numbers + ", ticket 4 " + std::to_string(prizesOf(dir, kUnpaid).size()) +
              " prizes, ticket 3 " + std::to_string(prizesOf(dir, kUncancelled).size());
     }},
    // The totals hold what they sum (the invariants compare them with the prizes).
    {"day totals", [](const Dirs& d) { return dayTotals(d, 1); }, [](const std::string&) -> std::string { return ""; }},
    // Terminal 3 sold the day's tickets: its totals hold its lines, or are run again.
    {"terminal totals", [](const Dirs& d) { return terminalTotals(d, 3); },
     [](const std::string& dir) -> std::string { return terminalGrossProblems(dir, "3").empty() ? "" : "absent"; }},
    // A seller prints EME's daily list: EME's issued-list record, once.
    {"issued list", [](const Dirs& d) { return printList(d, 1); },
     [](const std::string& dir) -> std::string {
       const size_t lists = issuedLists(dir, "EME");
       if (lists == 0) return "absent";
       return lists == 1 ? "" : "EME's list issued " + std::to_string(lists) + " times";
     }},
    // The manager changes the terminal of ticket 2's cancellation in the table browser: a key of
    // its index moves.
    {"browser change", [](const Dirs& d) { return browserChange(d, 1); },
     [](const std::string& dir) -> std::string {
       const std::multiset<std::string> c = cancellersOf2(dir);
       if (const std::string keys = cancellationKeyProblems(dir); !keys.empty()) return keys;
       if (c == std::multiset<std::string>{"3"}) return "absent";
       if (c == std::multiset<std::string>{"9"}) return "";
       return "ticket 2 has " + std::to_string(c.size()) + " cancellation records" + (c.empty() ? "" : ", by " + *c.begin());
     }},
};

// What the other terminal does between the stop and the restart: every other step in turn (a
// writer's own kind left out), and the compaction.
const Between* const kBetweens[] = {&kSells,         &kPays,          &kCancels,
                                    &kComputes,      &kReruns,        &kReceives,
                                    &kRunsDayTotals, &kRunsTerminalTotals, &kIssuesList,
                                    &kBrowses,       &kCompacts};

// The writer's own kind among kBetweens.
const Between* ownKind(const std::string& writer) {
  if (writer == "F2" || writer == "F8") return &kSells;
  if (writer == "receipt") return &kReceives;
  if (writer == "payment") return &kPays;
  if (writer == "cancellation") return &kCancels;
  if (writer == "computation") return &kComputes;
  if (writer == "re-run") return &kReruns;
  if (writer == "day totals") return &kRunsDayTotals;
  if (writer == "issued list") return &kIssuesList;
  if (writer == "browser change") return &kBrowses;
  return &kRunsTerminalTotals;
}

// The betweens of `writer`: every one but its own kind.
std::vector<const Between*> othersOf(const std::string& writer) {
  std::vector<const Between*> out;
  for (const Between* b : kBetweens)
    if (b != ownKind(writer)) out.push_back(b);
  return out;
}

// --- one round ---

// Where the writer is killed: at its `n`-th write (counted from its journal's when `journal` is
// given: the extension of the journal's file), or at its first write to the file `file`.
struct Kill {
  int n = 0;
  const char* file = nullptr;
  const char* journal = nullptr;
};

// The extension of the journal of `writer`'s step.
const char* journalOf(const std::string& writer) {
  if (writer == "payment") return ".PAG";
  if (writer == "cancellation") return ".ELI";
  if (writer == "computation" || writer == "re-run") return ".PRE";
  if (writer == "day totals" || writer == "terminal totals") return ".TOT";
  if (writer == "issued list") return ".CIE";
  if (writer == "browser change") return ".CAM";
  return ".JRN";  // a ticket's store, a receipt
}

// Runs `writer` at terminal 1 in a process of its own, killed where `kill` says; exit 86 when it
// was, 0 when the step ended first.
int killedStep(const Writer& writer, const Dirs& d, const Kill& kill) {
  return qbtest::exitOfChild([&] {
    if (kill.file) {
      qbtest::disk().watch = [file = std::string("/") + kill.file](const qbtest::FileChange& c) {
        if (c.kind == qbtest::ChangeKind::Write && c.path.size() >= file.size() &&
            c.path.compare(c.path.size() - file.size(), file.size(), file) == 0)
          _exit(qbtest::kKilledExit);
      };
    } else if (kill.journal) {
      qbtest::killAtStepWrite(kill.n, kill.journal);
    } else {
      qbtest::killAtWrite(kill.n);
    }
    const bool done = writer.step(d);
    qbtest::disk().watch = nullptr;
    return done ? 0 : 3;
  });
}

// One round: the day copied, the writer killed, terminal 2's act in its own process, terminal 1
// started again; what went wrong ("" when nothing), and whether the writer was killed.
std::string round(const Writer& writer, const Kill& kill, const Between& between, const std::string& scratch,
                  const std::string& snapshot, bool& killed) {
  const Dirs d = copyOfDay(scratch);
  const std::string serialFile = scratch + "/serial";
  const int code = killedStep(writer, d, kill);
  killed = code == qbtest::kKilledExit;
  if (code != 0 && !killed) return "the step ended with " + std::to_string(code);
  if (qbtest::exitOfChild([&] { return between.act(d, serialFile) ? 0 : 1; }) != 0)
    return std::string("terminal 2 could not do what it ") + between.name;
  startUp(d, 1);
  std::string problems;
  const std::string state = writer.state(d.data);
  if (state == "absent") {
    if (!writer.step(d)) problems += "the step done again failed; ";
    const std::string again = writer.state(d.data);
    if (!again.empty()) problems += "done again: " + again + "; ";
  } else if (!state.empty()) {
    problems += state + "; ";
  }
  problems += between.stays(d.data, serialFile) + invariants(d.data);
  if (!snapshot.empty()) saveSnapshot(d.data, snapshot);
  return problems;
}


const Writer& writerNamed(const std::string& name) {
  for (const Writer& w : kWriters)
    if (name == w.name) return w;
  throw std::runtime_error("no writer " + name);
}

// --- every write of every writer, with another terminal at work between the stop and the restart ---

const char* const kWriterNames[] = {"F2",          "F8",     "receipt",    "payment",         "cancellation",
                                    "computation", "re-run", "day totals", "terminal totals", "issued list",
                                    "browser change"};

// A writer's name as a test's name.
std::string writerTestName(const ::testing::TestParamInfo<const char*>& info) {
  std::string n = info.param;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

class EveryWrite : public ::testing::TestWithParam<const char*> {};

// The kill at each write in turn, terminal 2 running each other step (and compacting) in turn.
TEST_P(EveryWrite, TheStepIsWholeOrAbsentAndTheOtherTerminalsWorkStays) {
  const Writer& writer = writerNamed(GetParam());
  const std::vector<const Between*> betweens = othersOf(writer.name);
  qbtest::TempDir scratch;
  int n = 1;
  for (bool killed = true; killed; ++n) {
    ASSERT_LT(n, 200) << writer.name << " never ended";
    const Between& between = *betweens[static_cast<size_t>(n) % betweens.size()];
    char snapshot[32];
    std::snprintf(snapshot, sizeof snapshot, "/snapshots/%03d", n);
    qbtest::TempDir round_;
    const std::string problems = round(writer, {n}, between, round_.path(), scratch.path() + snapshot, killed);
    EXPECT_EQ(problems, "") << writer.name << " killed at write " << n << ", terminal 2 " << between.name;
  }
  EXPECT_GT(n, 6);  // the step has several writes, each one tried
  expectIndexesAgree(scratch.path(), scratch.path() + "/snapshots");
}

INSTANTIATE_TEST_SUITE_P(Writers, EveryWrite,
                         ::testing::ValuesIn(kWriterNames),
                         writerTestName);

// --- every pair of steps: one stopped with its journal pending, the other deciding meanwhile ---

class EveryOtherStep : public ::testing::TestWithParam<const char*> {};

// The writer killed at its first table write (its journal pending), terminal 2 running each other
// step in turn before the restart: the other step finishes the stopped one first and decides on it.
TEST_P(EveryOtherStep, DecidesWithTheStoppedStepFinished) {
  const Writer& writer = writerNamed(GetParam());
  for (const Between* between : othersOf(writer.name)) {
    qbtest::TempDir round_;
    bool killed = false;
    const std::string problems = round(writer, {2, nullptr, journalOf(writer.name)}, *between, round_.path(), "", killed);
    EXPECT_EQ(problems, "") << writer.name << " stopped, terminal 2 " << between->name;
    EXPECT_TRUE(killed) << writer.name << " ended before its second write, terminal 2 " << between->name;
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, EveryOtherStep,
                         ::testing::ValuesIn(kWriterNames),
                         writerTestName);

// --- the cases the stopped terminal once got wrong ---

struct Scenario {
  const char* what;
  const char* writer;
  Kill kill;
  const Between* between;
};

void PrintTo(const Scenario& c, std::ostream* os) { *os << c.what; }

class Scenarios : public ::testing::TestWithParam<Scenario> {};

TEST_P(Scenarios, StayWhole) {
  const Scenario& c = GetParam();
  qbtest::TempDir scratch;
  bool killed = false;
  EXPECT_EQ(round(writerNamed(c.writer), c.kill, *c.between, scratch.path(), "", killed), "") << c.what;
  EXPECT_TRUE(killed);
}

INSTANTIATE_TEST_SUITE_P(
    Stopped, Scenarios,
    ::testing::Values(
        // A ticket killed after its journal, before its ticket record: terminal 2's printed ticket
        // keeps its serial and its lines.
        Scenario{"F2 killed after its journal, terminal 2 sells", "F2", {1}, &kSells},
        // A ticket killed at its sold-amount write, terminal 2 selling the same number: both
        // amounts counted.
        Scenario{"F2 killed at its NUM_JUGA write, terminal 2 sells", "F2", {0, "NUM_JUGA.DBF"}, &kSells},
        // Maintenance between the stop and the restart.
        Scenario{"a re-run killed at its TOTALCAJ write, terminal 2 compacts", "re-run", {0, "TOTALCAJ.DBF"}, &kCompacts},
        Scenario{"a payment killed at its first table write, terminal 2 compacts", "payment", {0, "GANADORE.DBF"},
                 &kCompacts},
        Scenario{"a cancellation killed after its journal, terminal 2 compacts", "cancellation", {1}, &kCompacts},
        // A re-run killed at its first table write, before its new prizes: nothing in between.
        Scenario{"a re-run killed at its first table write", "re-run", {0, "GANADORE.DBF"}, &kNothing},
        // The browser's change killed with the record written and its key not yet moved: the
        // cancellation between finishes it first, and the index finds the record by what it holds.
        Scenario{"a browser change killed at its index write, terminal 2 cancels", "browser change",
                 {0, "TICKELIM.NTX"}, &kCancels}),
    [](const auto& info) {
      std::string n;
      for (const char* p = info.param.what; *p && n.size() < 60; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) n += *p;
        else if (!n.empty() && n.back() != '_') n += '_';
      return n;
    });

}  // namespace
}  // namespace stoppedtest
