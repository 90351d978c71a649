// A terminal stopped in the middle of a step while the others go on working: every writer of
// several records (a ticket's store by F2 and by F8, a diskette's receipt, a payment, a
// cancellation, a prize computation, a manager's re-run, the day totals, a terminal's totals, an
// issued list, a manager's change in the table browser) is killed at each of its writes; another terminal, in a process of its own, then
// runs each other step or compacts the data directory; then the stopped terminal starts again. Its step is whole or absent (and whole once done again), the
// other terminal's work stays as it was done (a printed ticket keeps its serial and its lines), the
// sold amounts equal their lines, the prizes equal their totals, the stopped terminal's journal is
// cleared at its start-up and none is left unreadable, and every index agrees with its table
// (checked by Perl's XBase::Index). A ticket's store and a prize computation, whose tables are made
// durable after they are written in place, are killed at their syncs as well, up to the end of that
// forcing; and the other terminal's step that makes the stopped one durable is killed at each step
// of that forcing, another step following it. The scenarios the stopped terminal once got wrong are
// cases of their own.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exchange/receive.h"
#include "exchange/transfercheck.h"
#include "exchange/transferfile.h"
#include "runtime/fs/filelock.h"
#include "runtime/value/text.h"
#include "store/journal.h"
#include "store/writeplan.h"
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
  // Killed at its syncs too: a step whose tables are made durable after its journal is marked
  // written in place, forcing them to disk one after another.
  bool syncsToo = false;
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

// BRA drawn with 777, 300 and 047 (ticket 6 won), or not at all.
std::string computationState(const std::string& dir) {
  const std::string numbers = numbersOf(dir, "BRA");
  const std::multiset<std::string> p = prizesOf(dir, kUndrawn);
  if (numbers.empty() && p.empty()) return "absent";
  if (numbers == "777 300 47 " && p == std::multiset<std::string>{"unpaid"}) return "";
  return "BRA drawn with " + numbers + " and " + std::to_string(p.size()) + " prizes of ticket 6";
}

const Writer kWriters[] = {
    {"F2", [](const Dirs& d) { return sell(d, 1, kTerminalOnesBets, true) > 0; }, ticketState},
    {"F8", [](const Dirs& d) { return sell(d, 1, kTerminalOnesBets, false) > 0; }, ticketState},
    // F2, then what the sales screen does before its next key: the ticket's tables made durable.
    {"F2 made durable", [](const Dirs& d) { return sell(d, 1, kTerminalOnesBets, true, true) > 0; }, ticketState, true},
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
    {"computation", [](const Dirs& d) { return draw(d, 1, "BRA", "777"); }, computationState},
    // The same computation, killed at its syncs too: its results screen makes its tables durable
    // while the outcome is read.
    {"computation made durable", [](const Dirs& d) { return draw(d, 1, "BRA", "777"); },
     computationState, true},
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
    // The same totals, killed at their syncs too: their screen makes them durable with the figures shown.
    {"day totals made durable", [](const Dirs& d) { return dayTotals(d, 1); },
     [](const std::string&) -> std::string { return ""; }, true},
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
  if (writer == "F2" || writer == "F8" || writer == "F2 made durable") return &kSells;
  if (writer == "receipt") return &kReceives;
  if (writer == "payment") return &kPays;
  if (writer == "cancellation") return &kCancels;
  if (writer == "computation" || writer == "computation made durable") return &kComputes;
  if (writer == "re-run") return &kReruns;
  if (writer == "day totals" || writer == "day totals made durable") return &kRunsDayTotals;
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
// given: the extension of the journal's file), at its first write to the file `file`, or, with
// `fromMark`, at the `n`-th write after its journal is first marked written in place ("W" or "D"),
// the mark itself when `n` is 0. With `syncs`, every sync counts as a write: the writer killed right
// after it.
struct Kill {
  int n = 0;
  const char* file = nullptr;
  const char* journal = nullptr;
  bool syncs = false;
  bool fromMark = false;
};

// The extension of the journal of `writer`'s step.
const char* journalOf(const std::string& writer) {
  if (writer == "payment") return ".PAG";
  if (writer == "cancellation") return ".ELI";
  if (writer == "computation" || writer == "computation made durable" || writer == "re-run") return ".PRE";
  if (writer == "day totals" || writer == "day totals made durable" || writer == "terminal totals") return ".TOT";
  if (writer == "issued list") return ".CIE";
  if (writer == "browser change") return ".CAM";
  return ".JRN";  // a ticket's store, a receipt
}

// Terminal 1's journal of `writer`'s step, by its file name.
std::string journalFileOf(const Writer& writer) { return std::string("CAJA_1") + journalOf(writer.name); }

// Runs `writer` at terminal 1 in a process of its own, killed where `kill` says; exit 86 when it
// was, 0 when the step ended first. The file `durable` is made once the step's journal is on disk:
// from then on the step is whole, whatever stops it.
int killedStep(const Writer& writer, const Dirs& d, const Kill& kill, const std::string& durable) {
  return qbtest::exitOfChild([&] {
    qbtest::disk().watch = [journal = journalFileOf(writer), durable, begun = false,
                            told = false](const qbtest::FileChange& c) mutable {
      if (told || !qbtest::endsWith(c, journal)) return;
      if (c.kind == qbtest::ChangeKind::Write && c.offset == 0) begun = true;
      if (c.kind == qbtest::ChangeKind::Sync && begun) {
        told = true;
        std::ofstream(durable) << "on disk";
      }
    };
    if (kill.file) {
      qbtest::killWhen([file = std::string("/") + kill.file](const qbtest::FileChange& c) {
        return c.kind == qbtest::ChangeKind::Write && qbtest::endsWith(c, file);
      });
    } else if (kill.fromMark) {
      qbtest::killWhenChangedOrSynced([kill, journal = journalFileOf(writer), events = -1](const qbtest::FileChange& c) mutable {
        if (events < 0 && qbtest::marksJournal(c, journal, "WD")) events = 0;
        else if (events >= 0 && (kill.syncs || (c.kind != qbtest::ChangeKind::Sync && c.kind != qbtest::ChangeKind::DirSync)))
          ++events;
        return events == kill.n;
      });
    } else if (kill.journal) {
      qbtest::killAtStepWrite(kill.n, kill.journal);
    } else if (kill.syncs) {
      qbtest::killAtWriteOrSync(kill.n);
    } else {
      qbtest::killAtWrite(kill.n);
    }
    const bool done = writer.step(d);
    qbtest::disk().watch = nullptr;
    return done ? 0 : 3;
  });
}

// The writer stopped in the day copied under `scratch`: what went wrong ("" when nothing), and
// whether it was killed.
std::string stopWriter(const Writer& writer, const Kill& kill, const Dirs& d, const std::string& scratch, bool& killed) {
  const int code = killedStep(writer, d, kill, scratch + "/durable");
  killed = code == qbtest::kKilledExit;
  return code != 0 && !killed ? "the step ended with " + std::to_string(code) : "";
}

// Terminal 2's `between` in a process of its own: what went wrong ("" when nothing).
std::string runBetween(const Between& between, const Dirs& d, const std::string& serialFile) {
  if (qbtest::exitOfChild([&] { return between.act(d, serialFile) ? 0 : 1; }) == 0) return "";
  return std::string("terminal 2 could not do what it ") + between.name;
}

// Terminal 1 started again after the stop, then the checks: the writer's step whole (done again
// when absent, unless its journal was on disk before the stop), the journals told and cleared, what
// `between` did still there, the invariants; the tables saved for the index reader into `snapshot`.
std::string restartAndCheck(const Writer& writer, const Dirs& d, const std::string& scratch, const Between& between,
                            const std::string& snapshot) {
  startUp(d, 1);
  std::string problems = journalProblems(d.data, journalFileOf(writer));
  const std::string state = writer.state(d.data);
  if (state == "absent") {
    if (fs::exists(scratch + "/durable")) problems += "absent, its journal on disk before the stop; ";
    if (!writer.step(d)) problems += "the step done again failed; ";
    const std::string again = writer.state(d.data);
    if (!again.empty()) problems += "done again: " + again + "; ";
  } else if (!state.empty()) {
    problems += state + "; ";
  }
  problems += between.stays(d.data, scratch + "/serial") + invariants(d.data);
  if (!snapshot.empty()) saveSnapshot(d.data, snapshot);
  return problems;
}

// One round: the day copied, the writer killed, terminal 2's act in its own process, terminal 1
// started again; what went wrong ("" when nothing), and whether the writer was killed.
std::string round(const Writer& writer, const Kill& kill, const Between& between, const std::string& scratch,
                  const std::string& snapshot, bool& killed) {
  const Dirs d = copyOfDay(scratch);
  if (std::string stopped = stopWriter(writer, kill, d, scratch, killed); !stopped.empty()) return stopped;
  if (std::string refused = runBetween(between, d, scratch + "/serial"); !refused.empty()) return refused;
  return restartAndCheck(writer, d, scratch, between, snapshot);
}

const Writer& writerNamed(const std::string& name) {
  for (const Writer& w : kWriters)
    if (name == w.name) return w;
  throw std::runtime_error("no writer " + name);
}

// --- every write of every writer, with another terminal at work between the stop and the restart ---

const char* const kWriterNames[] = {"F2",          "F8",     "receipt",    "payment",         "cancellation",
                                    "computation", "re-run", "day totals", "terminal totals", "issued list",
                                    "browser change", "F2 made durable", "computation made durable",
                                    "day totals made durable"};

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
    const std::string problems =
        round(writer, {n, nullptr, nullptr, writer.syncsToo}, between, round_.path(), scratch.path() + snapshot, killed);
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

// The writer killed at its first table write (its journal pending), or, for a step whose tables
// are made durable after it is written in place, halfway through forcing them to disk; terminal 2
// running each other step in turn before the restart: the other step finishes the stopped one
// first (or makes it durable) and decides on it.
TEST_P(EveryOtherStep, DecidesWithTheStoppedStepFinished) {
  const Writer& writer = writerNamed(GetParam());
  const Kill kill = writer.syncsToo ? Kill{3, nullptr, nullptr, true, true} : Kill{2, nullptr, journalOf(writer.name)};
  for (const Between* between : othersOf(writer.name)) {
    qbtest::TempDir round_;
    bool killed = false;
    const std::string problems = round(writer, kill, *between, round_.path(), "", killed);
    EXPECT_EQ(problems, "") << writer.name << " stopped, terminal 2 " << between->name;
    EXPECT_TRUE(killed) << writer.name << " ended before its second write, terminal 2 " << between->name;
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, EveryOtherStep,
                         ::testing::ValuesIn(kWriterNames),
                         writerTestName);

// --- the other terminal killed while it makes the stopped step durable ---

// The files a journal written in place is made durable by (those it names, and the journal itself),
// by their names in capitals.
std::set<std::string> forcedBy(const std::string& journalPath) {
  std::set<std::string> files{rt::upper(fs::path(journalPath).filename().string())};
  std::istringstream named(store::subjectValue(store::readJournal(journalPath).subject, store::kFilesWritten));
  for (std::string f; named >> f;) files.insert(rt::upper(f));
  return files;
}

// Whether a gate of a table of `dir` is held, by any terminal (of this process too).
bool aGateHeld(const std::string& dir) {
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".DBF") continue;
    const int fd = ::open(e.path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    const bool held = rt::fs::heldElsewhere(fd, rt::fs::kGateBase, rt::fs::kRecordLockBase - rt::fs::kGateBase);
    ::close(fd);
    if (held) return true;
  }
  return false;
}

// Runs `between` at terminal 2 in a process of its own, killed right after the `m`-th step of its
// forcing of the written-in-place journal `journal` of `dir` (a sync of a file the journal names,
// the write of the journal's state, its sync); exit 86 when it was, else 0 (1 when the act failed)
// with the number of such steps it made written into the file `seen`. The file `gated` is made
// when a gate was held at one of them.
int killedForcing(const Between& between, const Dirs& d, const std::string& journal, int m,
                  const std::string& serialFile, const std::string& seen, const std::string& gated) {
  return qbtest::exitOfChild([&] {
    const std::string journalPath = d.data + "/" + journal;
    int steps = 0;
    qbtest::killWhenChangedOrSynced([&, files = forcedBy(journalPath), done = false](const qbtest::FileChange& c) mutable {
      if (done) return false;
      const std::string name = rt::upper(fs::path(c.path).filename().string());
      const bool ofJournal = name == rt::upper(journal);
      if (!((c.kind == qbtest::ChangeKind::Sync && files.count(name)) || (c.kind == qbtest::ChangeKind::Write && ofJournal)))
        return false;
      if (aGateHeld(d.data)) std::ofstream(gated) << name;
      done = ofJournal && c.kind == qbtest::ChangeKind::Sync;
      return ++steps == m;
    });
    const bool acted = between.act(d, serialFile);
    qbtest::stopKilling();
    std::ofstream(seen) << steps;
    return acted ? 0 : 1;
  });
}

class ForcingKilled : public ::testing::TestWithParam<const char*> {};

// Terminal 1 stopped once its step is written in place (at the mark, or just after it), before its
// tables are on disk; terminal 2's next step on those tables makes them durable before it takes its
// gates and is killed at each step of that forcing in turn; then terminal 2 does another step
// whole, and terminal 1 starts again. Each of terminal 2's steps in turn (the writer's own kind
// too: the next ticket sold is the likeliest to find a store written in place) is the one killed,
// each other the one done after it.
TEST_P(ForcingKilled, TheStoppedStepStaysWholeAndTheNextStepMakesItDurable) {
  const Writer& writer = writerNamed(GetParam());
  std::vector<const Between*> forcing(std::begin(kBetweens), std::end(kBetweens));  // those found not to force it leave
  const std::vector<const Between*> thirds(std::begin(kBetweens), std::end(kBetweens));
  int m = 1;
  for (size_t turn = 0;; ++turn) {
    ASSERT_LT(m, 40) << writer.name << "'s forcing never ended";
    ASSERT_FALSE(forcing.empty()) << "no step of terminal 2 makes " << writer.name << " durable";
    const Between& second = *forcing[turn % forcing.size()];
    const Between* third = thirds[(turn + 1) % thirds.size()];
    if (third == &second) third = thirds[(turn + 2) % thirds.size()];
    qbtest::TempDir round_;
    const std::string scratch = round_.path();
    const Dirs d = copyOfDay(scratch);
    bool killed = false;
    ASSERT_EQ(stopWriter(writer, {static_cast<int>(turn % 2), nullptr, nullptr, true, true}, d, scratch, killed), "");
    ASSERT_TRUE(killed) << writer.name << " ended before it was written in place";
    const int code =
        killedForcing(second, d, journalFileOf(writer), m, scratch + "/serial", scratch + "/seen", scratch + "/gated");
    ASSERT_TRUE(code == 0 || code == qbtest::kKilledExit)
        << "terminal 2 could not do what it " << second.name << " (" << code << ")";
    std::string problems = fs::exists(scratch + "/gated") ? "terminal 2 forced it under a gate; " : "";
    if (const std::string refused = runBetween(*third, d, scratch + "/serial"); !refused.empty()) problems += refused;
    else problems += restartAndCheck(writer, d, scratch, *third, "");
    EXPECT_EQ(problems, "") << writer.name << " stopped, terminal 2 killed at step " << m << " of its forcing as it "
                            << second.name << ", then " << third->name;
    if (code == qbtest::kKilledExit) {
      ++m;
      continue;
    }
    std::ifstream in(scratch + "/seen");
    int seen = 0;
    in >> seen;
    if (seen > 0) break;  // the forcing has fewer steps than m: every one was killed
    forcing.erase(std::find(forcing.begin(), forcing.end(), &second));
  }
  EXPECT_GT(m, 4);  // the files forced one after another, the journal's state, its sync
}

INSTANTIATE_TEST_SUITE_P(Writers, ForcingKilled,
                         ::testing::Values("F2 made durable", "computation made durable", "day totals made durable"),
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
