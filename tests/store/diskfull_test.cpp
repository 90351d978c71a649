// A disk that fails (full, or an I/O error) at each write of a ticket's store, in a process of its
// own: a full disk is found before anything is written and F2 says so; a write that fails after
// the store began ends the program with the ticket's journal on disk. Either way, once the disk
// works again the terminal starts, finishes or drops the ticket, and sells.
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "runtime/fs/diskspace.h"
#include "runtime/fs/fs.h"
#include "runtime/keys/keys.h"
#include "runtime/value/error.h"
#include "sales/ticketsave.h"
#include "store/hotjournals.h"
#include "store/storerecovery.h"
#include "store/ticketstore.h"
#include "tests/sales/storecheck.h"
#include "tests/shell/startupfixture.h"
#include "tests/support/child.h"
#include "tests/support/smalldisk.h"
#include "tests/support/tempdir.h"
#include "tests/support/xbasecheck.h"
#include "tests/support/journalfile.h"

namespace salestest {
namespace {

constexpr int kRefused = 10;  // F2 stored nothing and said why
constexpr int kEnded = 87;    // a write failed halfway: the program ended (its error box)

const char* const kSalesFiles[] = {"SERIALES.DBF", "DETASERI.DBF", "NUM_JUGA.DBF", "TIPOLOTE.DBF", "SERIALES.NTX",
                                   "FECHA.NTX",    "DETASERI.NTX", "DETAVEND.NTX", "NUM_JUGA.NTX", "TIPOLOTE.NTX"};

std::map<std::string, std::string> salesFiles(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const char* f : kSalesFiles) {
    std::ifstream in(dir + "/" + f, std::ios::binary);
    if (in) out[f].assign(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

// Terminal 1 stores a ticket by F2 while every write from the `n`-th on fails with `error`; the
// screen as the seller saw it last is written to `shown`.
int storeOnFailingDisk(const std::string& dir, int n, int error, const std::string& shown) {
  auto w = terminalOn(dir, 1);
  if (!w) return 2;
  bet(w->st, "AAA", "3", "123", 1.00);
  bet(w->st, "AAA", "3", "4*7", 0.50);
  bet(w->st, "AAA", "3", "900", 0.20);
  w->harness().press(rt::key::Enter);  // read by the message, when there is one
  int calls = 0;
  qbtest::disk().writeFault = [&] { return ++calls >= n ? error : 0; };
  sales::TicketOutcome o{};
  try {
    o = sales::storeAndPrintTicket(w->s, w->st);
  } catch (const rt::Error&) {
    _exit(kEnded);
  }
  qbtest::disk().writeFault = nullptr;
  std::string rows;
  for (int r = 0; r < 25; ++r) rows += w->harness().shownRowText(r) + "\n";
  std::ofstream(shown) << rows;
  if (o == sales::TicketOutcome::Stored) return 0;
  return o == sales::TicketOutcome::Abandoned ? kRefused : 3;
}

TEST(DiskFull, AFailingDiskAtEveryWriteOfAStoreLeavesNothingHalfWrittenAndTheTerminalSellsAfterwards) {
  SalesScreen w;
  const std::string dir = sellingDirectory(w);
  qbtest::TempDir scratch;
  const std::string shown = scratch.path() + "/shown";
  for (int error : {ENOSPC, EIO}) {
    int refused = 0, ended = 0;
    for (int n = 1;; ++n) {
      ASSERT_LT(n, 400) << "the store never ended";
      SCOPED_TRACE("error " + std::to_string(error) + " from write " + std::to_string(n));
      const auto before = salesFiles(dir);
      ::unlink(shown.c_str());
      const qbtest::Ending end = qbtest::Child([&] { return storeOnFailingDisk(dir, n, error, shown); }).wait();
      ASSERT_TRUE(end.exited);
      const int code = end.code;
      ASSERT_TRUE(code == 0 || code == kRefused || code == kEnded) << code;
      if (code == kRefused) {
        ++refused;
        std::ifstream in(shown);
        const std::string screen(std::istreambuf_iterator<char>(in), {});
        EXPECT_NE(screen.find(error == ENOSPC ? "Disco lleno: no hay espacio para" : "No se pudo grabar el ticket"),
                  std::string::npos)
            << screen;
        EXPECT_NE(screen.find("No se grab\xa2 nada."), std::string::npos) << screen;
        EXPECT_TRUE(salesFiles(dir) == before) << "a table or index was written";
        EXPECT_FALSE(qbtest::journalHeld(dir + "/CAJA_1.JRN"));
      }
      if (code == kEnded) ++ended;
      // The disk works again: the terminal starts (finishing or dropping the ticket) and sells.
      restart(dir);
      const Stored st = readStored(w.s.t.names());
      EXPECT_EQ(std::set<double>(st.serials.begin(), st.serials.end()).size(), st.serials.size());
      EXPECT_EQ(st.sold, st.lineSums);
      for (double s : st.serials) {  // the failing ticket's 3 lines, or the 1 of terminal 2's
        const int lines = st.linesOf.count(s) ? st.linesOf.at(s) : 0;
        EXPECT_TRUE(lines == 3 || lines == 1) << "ticket " << s << " has " << lines << " lines";
      }
      {
        auto other = terminalOn(dir, 2);
        ASSERT_TRUE(other);
        bet(other->st, "AAA", "3", "555", 0.10);
        EXPECT_EQ(sales::storeAndPrintTicket(other->s, other->st), sales::TicketOutcome::Stored);
        store::settleWritten(other->s, store::ticketJournal(other->s));  // as its screen does before its next key
      }
      if (code == 0) break;
    }
    EXPECT_GT(refused, 5);  // the reservations and the journal
    EXPECT_GT(ended, 10);   // the table and index writes after them
  }
  if (!qbtest::haveProgram("/usr/bin/perl")) GTEST_SKIP() << "/usr/bin/perl missing: the index reader did not run";
  const std::string copy = scratch.path() + "/final/1";
  std::filesystem::create_directories(copy);
  for (const char* f : {"SERIALES.DBF", "DETASERI.DBF", "NUM_JUGA.DBF", "SERIALES.NTX", "FECHA.NTX", "DETASERI.NTX",
                        "DETAVEND.NTX", "NUM_JUGA.NTX"})
    std::filesystem::copy_file(dir + "/" + f, copy + "/" + f);
  const std::string indexes =
      qbtest::runCheckScript("/usr/bin/perl", scratch.path(), qbtest::kIndexCheck, scratch.path() + "/final");
  EXPECT_EQ(indexes.rfind("OK ", 0), 0u) << indexes;
}

TEST(DiskFull, OnAFullDiskF2SaysSoChangesNothingAndTheTerminalStartsAndSellsOnceSpaceIsFree) {
  SalesScreen w;
  sellingDirectory(w);
  qbtest::TempDir scratch;
  const std::string disk = scratch.path() + "/disk";
  qbtest::SmallDisk small(disk);
  if (!small.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here (not root)";
  for (const auto& e : std::filesystem::directory_iterator(w.harness().dataDir()))
    std::filesystem::copy(e.path(), std::filesystem::path(disk) / e.path().filename(),
                          std::filesystem::copy_options::recursive);
  for (uint64_t free : {uint64_t{0}, uint64_t{8192}}) {
    SCOPED_TRACE(std::to_string(free) + " bytes free");
    auto t = terminalOn(disk, 1);
    ASSERT_TRUE(t);
    ASSERT_TRUE(small.leaveFree(free));
    const auto before = salesFiles(disk);
    bet(t->st, "AAA", "3", "123", 1.00);
    bet(t->st, "AAA", "3", "4*7", 0.50);
    t->harness().press(rt::key::Enter);
    EXPECT_EQ(sales::storeAndPrintTicket(t->s, t->st), sales::TicketOutcome::Abandoned);
    std::string screen;
    for (int r = 0; r < 25; ++r) screen += t->harness().shownRowText(r) + "\n";
    EXPECT_NE(screen.find("Disco lleno: no hay espacio para"), std::string::npos) << screen;
    EXPECT_TRUE(salesFiles(disk) == before) << "a table or index was written";
    EXPECT_FALSE(qbtest::journalHeld(disk + "/CAJA_1.JRN"));
    EXPECT_EQ(t->st.ticket.size(), 2u);  // the ticket stays on the screen
    ASSERT_TRUE(small.leaveFree(uint64_t{16} << 20));
  }
  // Space again: the terminal starts (no damaged index) and sells.
  {
    rt::testing::HarnessOptions o;
    o.dataDir = disk;
    startuptest::StartupFixture f(o);
    EXPECT_EQ(f.runAndExit({"1", "007", "VENDEDOR"}), 0) << f.h.dump();
  }
  auto t = terminalOn(disk, 1);
  ASSERT_TRUE(t);
  bet(t->st, "AAA", "3", "123", 1.00);
  EXPECT_EQ(sales::storeAndPrintTicket(t->s, t->st), sales::TicketOutcome::Stored);
  const Stored st = readStored(t->s.t.names());
  EXPECT_EQ(st.serials.size(), 1u);
  EXPECT_EQ(st.sold, st.lineSums);
}

}  // namespace
}  // namespace salestest
