// The keys of a ticket's lines are held back from their index until the end of its bets; a store
// that must wait for another terminal's record lets them go first, so that the other terminal
// never waits for the index while the store waits for it. Two real processes.
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "dictionary/keys.h"
#include "runtime/fs/filelock.h"
#include "sales/ticketsave.h"
#include "screenfixture.h"
#include "storecheck.h"
#include "tests/support/child.h"
#include "tests/support/until.h"

namespace salestest {
namespace {

// Terminal 2 holds the game-mode record of AAA 3 until terminal 1's store has written its first
// line and waits for the record, then asks for the lines' index under a read lock (for two seconds
// at most) and lets the record go. Exit 0 when the index lock was had, 5 when not, 6 when terminal
// 1 never came to wait.
int holdModeThenReadLines(const std::string& dir, const qbtest::Child::Link& line) {
  auto t = terminalOn(dir, 2);
  if (!t) return 2;
  rt::WorkArea& modes = t->s.t.areas().area(sales::area::TIPOLOTE);
  if (!modes.seek(rt::Value::text(dictionary::modeKey("AAA", "3"))) || !modes.lock()) return 3;
  const std::string lines = dir + "/DETASERI.DBF";
  const auto size = std::filesystem::file_size(lines);
  line.tell('x');
  if (!qbtest::waitUntil([&] { return std::filesystem::file_size(lines) != size; }, std::chrono::seconds(10))) return 4;
  if (!qbtest::waitUntil([&] { return qbtest::lockQueuedOn(dir + "/TIPOLOTE.DBF"); })) return 6;
  const int fd = ::open((dir + "/DETASERI.NTX").c_str(), O_RDWR | O_CLOEXEC);
  const bool got = fd >= 0 && qbtest::waitUntil([&] { return rt::fs::tryLock(fd, rt::fs::kIndexLock, 1, rt::fs::LockKind::Read); },
                                                std::chrono::seconds(2));
  if (got) rt::fs::unlock(fd, rt::fs::kIndexLock, 1);
  if (fd >= 0) ::close(fd);
  modes.unlock();
  return got ? 0 : 5;
}

TEST(HeldKeys, AStoreWaitingForAnotherTerminalsRecordHoldsNoIndex) {
  SalesScreen w;
  const std::string dir = sellingDirectory(w);
  qbtest::Child other([&](const qbtest::Child::Link& line) { return holdModeThenReadLines(dir, line); });
  ASSERT_EQ(other.heard(), 'x');
  auto t = terminalOn(dir, 1);
  ASSERT_TRUE(t);
  bet(t->st, "AAA", "3", "123", 1.00);
  bet(t->st, "AAA", "3", "456", 0.50);
  EXPECT_EQ(sales::storeAndPrintTicket(t->s, t->st), sales::TicketOutcome::Stored);
  const qbtest::Ending e = other.wait();
  ASSERT_TRUE(e.exited);
  EXPECT_EQ(e.code, 0) << "2: no terminal, 3: no record lock, 4: no line, 5: the index held, 6: no wait";
  const Stored st = readStored(w.s.t.names());
  ASSERT_EQ(st.serials.size(), 1u);
  EXPECT_EQ(st.linesOf.at(*st.serials.begin()), 2);
  EXPECT_EQ(st.sold, st.lineSums);
  // Both lines in each index of the lines.
  rt::WorkArea& lines = t->s.t.areas().area(sales::area::DETASERI);
  ASSERT_EQ(lines.orderCount(), 2u);
  for (int order = 1; order <= 2; ++order) {
    lines.setOrder(order);
    int seen = 0;
    for (lines.goTop(); !lines.eof(); lines.skip()) ++seen;
    EXPECT_EQ(seen, 2) << "order " << order;
  }
}

}  // namespace
}  // namespace salestest
