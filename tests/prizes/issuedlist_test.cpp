// The issued lists and the checks that read them. A writer of an issued-list record (the daily
// list printed, the sales sent to a drive) is killed at each write of its step, and a seller at
// another terminal, in a process of its own, sells on that lottery or cancels a ticket of it
// between the kill and the restart; and a list is printed while a seller's store or cancellation
// holds its check. A sale or a seller's cancellation and an issued list never cross: once the
// lottery's record is there, none of them was decided after it.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "exchange/drivecopy.h"
#include "prizes/cancelareas.h"
#include "prizes/cancelwrite.h"
#include "runtime/fs/filelock.h"
#include "stoppedday.h"
#include "tests/support/child.h"
#include "tests/support/killedchild.h"
#include "tests/support/tempdir.h"

using namespace rt::literals;

namespace stoppedtest {
namespace {

using rt::key::Enter;

// EME's transfer file copied to drive A: at terminal `id`: its issued-list record written.
bool sendToDrive(const Dirs& d, int id) {
  auto t = seller(d, id);
  exchange::SendState st;
  st.fechax = t->s.t.clock().today();
  st.listas = {"AT002EME.DBF"};
  if (!fs::exists(d.data + "/AT002EME.DBF")) fs::copy_file(d.drive + "/AT001CAR.DBF", d.data + "/AT002EME.DBF");
  try {
    exchange::copyListsToDiskette(t->s, st);
  } catch (const rt::term::KeysExhausted&) {
    return false;
  }
  t->s.t.areas().closeAll();
  return fs::exists(d.drive + "/AT002EME.DBF");
}

// A step of a seller at terminal `id` with its tables open: run, true when it was done.
using Prepared = std::function<bool()>;

// A seller's sales screen at terminal `id`, open; its F2 of EME 222 5.00: true when it was
// stored, false when refused (the window that takes EME off the ticket passed).
Prepared sellEme(const Dirs& d, int id) {
  std::shared_ptr<salestest::SalesScreen> t = salestest::terminalOn(d.data, id);
  if (!t) return [] { return false; };
  return [t] {
    t->st.ticket = {{"EME", "3", "222", 5.00_bs, " "}};
    t->harness().press(Enter);
    const sales::TicketOutcome o = sales::storeAndPrintTicket(t->s, t->st);
    t->s.t.areas().closeAll();
    return o == sales::TicketOutcome::Stored;
  };
}

// A seller's cancellation screen at terminal `id`, its tables open; its cancellation of ticket 9
// (EME 111): true when it was cancelled.
Prepared cancelEme(const Dirs& d, int id) {
  std::shared_ptr<qbtest::Window> t = seller(d, id);
  if (!prizes::cancel::openTables(t->s)) return [] { return false; };
  return [t] {
    const prizes::cancel::Outcome o = prizes::cancel::cancelTicket(t->s, kEme).outcome;
    t->s.t.areas().closeAll();
    return o == prizes::cancel::Outcome::Done;
  };
}

bool emeIssued(const std::string& dir) { return issuedLists(dir, "EME") > 0; }
bool emeSoldBySeller(const std::string& dir) { return linesOf(dir, "2").size() == 1; }
bool emeCancelled(const std::string& dir) {
  for (const auto& r : live(dir, "TICKELIM"))
    if (number(r, "SERIAL") == static_cast<double>(kEme)) return true;
  return false;
}

struct ListWriter {
  const char* name;
  std::function<bool(const Dirs&, int)> issue;
};
const ListWriter kListWriters[] = {{"the daily list printed", [](const Dirs& d, int id) { return printList(d, id); }},
                                   {"the sales sent to a drive", sendToDrive}};

struct SellerStep {
  const char* name;
  std::function<Prepared(const Dirs&, int)> prepare;
  std::function<bool(const std::string&)> done;  // what the tables hold of it
};
const SellerStep kSellerSteps[] = {{"sells EME", sellEme, emeSoldBySeller}, {"cancels an EME ticket", cancelEme, emeCancelled}};

// True for a change of ILISTAS's files or of a journal of the issued lists.
bool ofIssuedLists(const qbtest::FileChange& c) {
  return c.path.find("/ILISTAS.") != std::string::npos || qbtest::endsWith(c, ".CIE");
}

// The seller's step at terminal 2 in a process of its own, its tables opened at once; it tells 'o'
// once they are open and then waits for the test before it decides.
qbtest::Child sellerTerminal(const Dirs& d, const SellerStep& step) {
  return qbtest::Child([&d, &step](const qbtest::Child::Link& line) {
    const Prepared run = step.prepare(d, 2);
    line.tell('o');
    line.heard();
    return run() ? 0 : 1;
  });
}

// The writer run at terminal 1 in a process of its own, killed at its `n`-th write of the issued
// lists: qbtest::kKilledExit when it was, 0 when it ended first (3 when it failed).
int killedAtWrite(const ListWriter& writer, const Dirs& d, int n) {
  return qbtest::exitOfChild([&] {
    qbtest::killWhen([n, writes = 0](const qbtest::FileChange& c) mutable { return ofIssuedLists(c) && ++writes == n; });
    const bool done = writer.issue(d, 1);
    qbtest::stopKilling();
    return done ? 0 : 3;
  });
}

class KilledListWriter : public ::testing::TestWithParam<std::tuple<int, int, bool>> {};

// The writer killed at each of its writes of the issued lists in turn; the seller's step decides
// before the writer's terminal starts again, its screen opened before the kill or after it: the
// step is done exactly when the record is not there after the restart, and every table is whole.
TEST_P(KilledListWriter, NoSellerStepIsDecidedAfterTheRecord) {
  const ListWriter& writer = kListWriters[std::get<0>(GetParam())];
  const SellerStep& step = kSellerSteps[std::get<1>(GetParam())];
  const bool openBefore = std::get<2>(GetParam());
  int n = 1;
  for (bool killed = true; killed; ++n) {
    ASSERT_LT(n, 60) << writer.name << " never ended";
    SCOPED_TRACE(n);
    qbtest::TempDir scratch;
    const Dirs d = copyOfDay(scratch.path());
    std::optional<qbtest::Child> other;
    if (openBefore) {
      other.emplace(sellerTerminal(d, step));
      ASSERT_EQ(other->heard(), 'o');
    }
    const int code = killedAtWrite(writer, d, n);
    ASSERT_TRUE(code == 0 || code == qbtest::kKilledExit) << writer.name << " ended with " << code;
    killed = code == qbtest::kKilledExit;
    if (!openBefore) {
      other.emplace(sellerTerminal(d, step));
      ASSERT_EQ(other->heard(), 'o');
    }
    other->tell('g');
    const qbtest::Ending decided = other->wait();
    ASSERT_TRUE(decided.exitedWith(0) || decided.exitedWith(1)) << step.name;
    startUp(d, 1);
    const bool issued = emeIssued(d.data);
    EXPECT_NE(issued, step.done(d.data)) << writer.name << " killed at write " << n << ", terminal 2 " << step.name
                                         << (issued ? ": done after the list was issued" : ": refused, no list issued");
    if (!killed) EXPECT_TRUE(issued) << writer.name;
    EXPECT_EQ(invariants(d.data), "") << writer.name << " killed at write " << n << ", terminal 2 " << step.name;
  }
  EXPECT_GT(n, 3);
}

INSTANTIATE_TEST_SUITE_P(Writers, KilledListWriter,
                         ::testing::Combine(::testing::Values(0, 1), ::testing::Values(0, 1), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == 0 ? "PrintedList" : "DriveCopy") +
                                  (std::get<1>(info.param) == 0 ? "_SellerSells" : "_SellerCancels") +
                                  (std::get<2>(info.param) ? "_OpenSinceBefore" : "_OpenedAfter");
                         });

class KilledListWriterAlone : public ::testing::TestWithParam<int> {};

// The writer killed at each of its writes of the issued lists in turn and its terminal started
// again, nothing between: the replay of its journal leaves the record whole or absent and
// ILISTAS's index holding the key of every record (read by Perl's XBase::Index), with no step of
// the issued lists run since to mend it.
TEST_P(KilledListWriterAlone, TheReplayLeavesTheIndexWhole) {
  const ListWriter& writer = kListWriters[GetParam()];
  qbtest::TempDir scratch;
  int n = 1;
  for (bool killed = true; killed; ++n) {
    ASSERT_LT(n, 60) << writer.name << " never ended";
    SCOPED_TRACE(n);
    qbtest::TempDir round;
    const Dirs d = copyOfDay(round.path());
    const int code = killedAtWrite(writer, d, n);
    ASSERT_TRUE(code == 0 || code == qbtest::kKilledExit) << writer.name << " ended with " << code;
    killed = code == qbtest::kKilledExit;
    startUp(d, 1);
    EXPECT_LE(issuedLists(d.data, "EME"), 1u) << writer.name << " killed at write " << n;
    if (!killed) EXPECT_EQ(issuedLists(d.data, "EME"), 1u) << writer.name;
    EXPECT_EQ(invariants(d.data), "") << writer.name << " killed at write " << n;
    saveSnapshot(d.data, scratch.path() + "/snapshots/" + std::to_string(n));
  }
  EXPECT_GT(n, 3);
  expectIndexesAgree(scratch.path(), scratch.path() + "/snapshots");
}

INSTANTIATE_TEST_SUITE_P(Writers, KilledListWriterAlone, ::testing::Values(0, 1), [](const auto& info) {
  return std::string(info.param == 0 ? "PrintedList" : "DriveCopy");
});

// What holds its check while a list is printed: the step, its journal's extension, and whether
// it is done whole once let go.
struct Holder {
  const char* name;
  const char* journal;
  std::function<Prepared(const Dirs&, int)> prepare;
};
const Holder kHolders[] = {{"a seller's F2 of EME", ".JRN", sellEme}, {"a seller's cancellation of ticket 9", ".ELI", cancelEme}};

class ListWhileHeld : public ::testing::TestWithParam<int> {};

// The seller's step held at the first write of its journal, after its checks; EME's list printed
// at another terminal meanwhile waits for it, writes nothing while it holds, and closes EME once
// it is done; the step stays done.
TEST_P(ListWhileHeld, WaitsForTheStepThatChecked) {
  const Holder& holder = kHolders[GetParam()];
  qbtest::TempDir scratch;
  const Dirs d = copyOfDay(scratch.path());
  qbtest::Child held = heldAtJournal(holder.journal, [&] { return holder.prepare(d, 2)(); });
  ASSERT_EQ(held.heard(), 'h') << holder.name << " did not reach its journal";
  qbtest::Child list([&](const qbtest::Child::Link& line) {
    rt::fs::setLockWaitNotice([&](bool waiting) {
      if (waiting) line.tell('w');
    });
    line.tell(printList(d, 1) ? 'p' : 'n');
    return 0;
  });
  const char first = list.heard();
  EXPECT_EQ(first, 'w') << "the list did not wait for " << holder.name;
  EXPECT_FALSE(emeIssued(d.data)) << "EME's list issued while " << holder.name << " held its check";
  held.tell('g');
  EXPECT_EQ(held.heard(), 'd') << holder.name;
  if (first == 'w') EXPECT_EQ(list.heard(), 'p');
  held.wait();
  list.wait();
  EXPECT_TRUE(emeIssued(d.data));
  EXPECT_TRUE((GetParam() == 0 ? emeSoldBySeller : emeCancelled)(d.data)) << holder.name;
  EXPECT_EQ(invariants(d.data), "");
}

INSTANTIATE_TEST_SUITE_P(Steps, ListWhileHeld, ::testing::Values(0, 1),
                         [](const auto& info) { return std::string(info.param == 0 ? "F2" : "Cancellation"); });

}  // namespace
}  // namespace stoppedtest
