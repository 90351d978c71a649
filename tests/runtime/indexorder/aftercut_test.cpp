// Indexes a power cut stopped in the middle of changes of several pages: their headers carry the
// unsynced mark of the boot that ended, and whoever opens them next builds them again from the
// table — one terminal at a time, the others going on with the file built; a build stopped at any
// of its writes leaves the old file for the next terminal to build, whoever sells first after it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "runtime/fs/filelock.h"
#include "tests/support/testdisk.h"
#include "runtime/ntx/format.h"
#include "runtime/ntx/unsyncedmark.h"
#include "tests/runtime/indexorder/order_fixture.h"
#include "tests/support/child.h"
#include "tests/support/killedchild.h"
#include "tests/support/until.h"

namespace qbtest {
namespace {

using rt::OpenMode;
using rt::indexorder::NtxOrder;

class AfterCutTest : public OrderTest {
 protected:
  AfterCutTest() { qbtest::disk().boot = "boot-after-the-cut"; }
  ~AfterCutTest() override { qbtest::disk().boot.reset(); }

  static constexpr uint32_t kSales = 330;  // enough for several splits of each index after the first 200

  // A sale appended and written as a terminal's step does, without forcing anything to disk.
  static void sell(rt::WorkArea& a, int serial, const char* loteria) {
    ASSERT_TRUE(a.append());
    a.setField("FECHA", rt::Value::date(rt::Date::fromYmd(2026, 3, 4)));
    a.setField("SERIAL", rt::Value::number(serial));
    a.setField("VENDEDOR", rt::Value::text("V" + std::to_string(serial % 7)));
    a.setField("LOTERIA", rt::Value::text(loteria));
    a.unlock();
  }

  void openSales(rt::WorkArea& a) {
    ASSERT_TRUE(a.open("DETASERI", OpenMode::Shared));
    a.addOrder(NtxOrder::open(a, names, "DETASERI", functions));
    a.addOrder(NtxOrder::open(a, names, "DETAVEND", functions));
  }

  // Into the test's directory: the files of a terminal selling in another boot as the power went,
  // its two indexes marked unsynced by their splits, a page of each torn (its second half zeros).
  void leaveCutSales() {
    for (const std::string& name : dir.names()) std::filesystem::remove(dir.file(name));
    TempDir scratch;
    rt::fs::Names at(scratch.path(), qbtest::disk());
    rt::dbf::createTable(scratch.file("DETASERI.DBF"),
                         {{"FECHA", 'D', 8, 0}, {"NO_LISTA", 'C', 1, 0}, {"SERIAL", 'N', 8, 0}, {"NUMERO", 'C', 3, 0},
                          {"LOTERIA", 'C', 3, 0}, {"TIPO", 'C', 1, 0}, {"BOLIVARES", 'N', 10, 2},
                          {"VENDEDOR", 'C', 3, 0}, {"SIGNO", 'C', 1, 0}},
                         rt::Date::fromYmd(2026, 1, 2), qbtest::disk());
    qbtest::disk().boot = "boot-of-the-sales";
    {
      rt::WorkArea a(at);
      ASSERT_TRUE(a.open("DETASERI", OpenMode::Exclusive));
      for (int k = 1; k <= 200; ++k) sell(a, k, "ZUL");
      NtxOrder::create(a, at, "DETASERI", "SERIAL", functions);
      NtxOrder::create(a, at, "DETAVEND", "VENDEDOR+LOTERIA", functions);
    }
    rt::WorkArea a(at);
    ASSERT_TRUE(a.open("DETASERI", OpenMode::Shared));
    a.addOrder(NtxOrder::open(a, at, "DETASERI", functions));
    a.addOrder(NtxOrder::open(a, at, "DETAVEND", functions));
    for (int k = 201; k <= static_cast<int>(kSales); ++k) sell(a, k, "TAC");
    for (const std::string& name : scratch.names()) {  // the disk as the power went: the indexes still open
      std::string bytes = scratch.read(name);
      if (name.size() > 4 && name.substr(name.size() - 4) == ".NTX") {
        ASSERT_TRUE(rt::ntx::markedUnsynced(reinterpret_cast<const unsigned char*>(bytes.data()))) << name;
        const size_t torn = bytes.size() / rt::ntx::kPageSize / 2 * rt::ntx::kPageSize;
        bytes.replace(torn + 512, 512, std::string(512, '\0'));
      }
      dir.put(name, bytes);
    }
    qbtest::disk().boot = "boot-after-the-cut";
  }

  bool markedByAnotherBoot(const std::string& name) {
    const std::string bytes = dir.read(name);
    return rt::ntx::unsyncedFromAnotherBoot(qbtest::disk(), reinterpret_cast<const unsigned char*>(bytes.data()));
  }

  bool markedUnsynced(const std::string& name) {
    const std::string bytes = dir.read(name);
    return rt::ntx::markedUnsynced(reinterpret_cast<const unsigned char*>(bytes.data()));
  }
};

TEST_F(AfterCutTest, AnIndexLeftUntrustedIsBuiltAgainFromTheTableAtItsOpen) {
  leaveCutSales();
  ASSERT_TRUE(dir.has("DETASERI.NTJ") || dir.has("DETAVEND.NTJ"));
  rt::WorkArea& a = newArea();
  ASSERT_TRUE(a.open("DETASERI", OpenMode::Shared));
  a.goTo(5);
  a.addOrder(NtxOrder::open(a, names, "DETASERI", functions));
  a.addOrder(NtxOrder::open(a, names, "DETAVEND", functions));
  EXPECT_EQ(a.recno(), 5u);  // the record put back
  EXPECT_EQ(a.recCount(), kSales);
  EXPECT_FALSE(markedUnsynced("DETASERI.NTX"));
  EXPECT_FALSE(markedUnsynced("DETAVEND.NTX"));
  EXPECT_FALSE(dir.has("DETASERI.NTJ") || dir.has("DETAVEND.NTJ"));  // the old files' journals gone
  EXPECT_TRUE(a.seek(rt::Value::number(kSales)));
  // The key of every record, through the independent reader: TearDown.
}

TEST_F(AfterCutTest, TwoTerminalsMeetingItAtOnceGoOnWithOneFileBuilt) {
  leaveCutSales();
  auto terminal = [&](int serial) {
    return Child([&, serial] {
      rt::WorkArea a(names);
      openSales(a);
      if (::testing::Test::HasFatalFailure()) return 1;
      sell(a, serial, "CAR");
      return ::testing::Test::HasFailure() ? 1 : 0;
    });
  };
  Child one = terminal(9001), two = terminal(9002);
  EXPECT_TRUE(one.wait().exitedWith(0));
  EXPECT_TRUE(two.wait().exitedWith(0));
  rt::WorkArea& a = newArea();
  openSales(a);
  // Both sales in both indexes: neither terminal went on with a file the other replaced.
  EXPECT_EQ(a.recCount(), kSales + 2);
  EXPECT_TRUE(a.seek(rt::Value::number(9001)));
  EXPECT_TRUE(a.seek(rt::Value::number(9002)));
}

TEST_F(AfterCutTest, ABuildStoppedAtAnyOfItsWritesLeavesItToTheNextTerminal) {
  int finished = 0;
  for (int n = 1; n <= 80 && !finished; ++n) {
    SCOPED_TRACE("killed at change " + std::to_string(n));
    leaveCutSales();
    const int code = exitOfChild([&] {
      killAtWrite(n);
      rt::WorkArea a(names);
      openSales(a);
      return 0;
    });
    if (code == 0) finished = n;
    else ASSERT_EQ(code, kKilledExit);
    // Another terminal sells between the stop and the restart (and so builds what was left).
    EXPECT_TRUE(Child([&] {
                  rt::WorkArea b(names);
                  openSales(b);
                  sell(b, 20000 + n, "ORO");
                  return ::testing::Test::HasFailure() ? 1 : 0;
                }).wait().exitedWith(0));
    rt::WorkArea a(names);
    openSales(a);
    sell(a, 30000 + n, "ORO");
    EXPECT_EQ(a.recCount(), kSales + 2);
    EXPECT_TRUE(a.seek(rt::Value::number(20000 + n)));
    EXPECT_FALSE(markedByAnotherBoot("DETASERI.NTX"));  // built again (a sale may have put this boot's on)
    EXPECT_FALSE(markedByAnotherBoot("DETAVEND.NTX"));
    expectIndexesAgree(a);
  }
  EXPECT_GT(finished, 4);  // the build's writes were all tried
}

ino_t inodeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_ino;
}

// Marks nobody need build again: one another machine's terminal holds while it sells (it has
// another boot), and one of this boot whose terminal was killed (the system has its writes).
TEST_F(AfterCutTest, AMarkItsTerminalHoldsOrAKilledTerminalOfThisBootLeftIsTrusted) {
  {
    rt::WorkArea a(names);
    ASSERT_TRUE(a.open("DETASERI", OpenMode::Exclusive));
    for (int k = 1; k <= 200; ++k) sell(a, k, "ZUL");
    NtxOrder::create(a, names, "DETASERI", "SERIAL", functions);
    NtxOrder::create(a, names, "DETAVEND", "VENDEDOR+LOTERIA", functions);
  }
  const ino_t serials = inodeOf(dir.file("DETASERI.NTX")), sellers = inodeOf(dir.file("DETAVEND.NTX"));
  Child other([&] {
    qbtest::disk().boot = "boot-of-another-machine";
    rt::WorkArea a(names);
    openSales(a);
    for (int k = 201; k <= static_cast<int>(kSales); ++k) sell(a, k, "TAC");
    dir.put("SOLD");
    if (!waitUntil([&] { return dir.has("GO"); })) return 2;
    sell(a, 9001, "CAR");
    return 0;
  });
  ASSERT_TRUE(waitUntil([&] { return dir.has("SOLD"); }));
  ASSERT_TRUE(markedUnsynced("DETASERI.NTX"));
  {
    rt::WorkArea a(names);
    openSales(a);  // held by the other machine's terminal: opened as it is
    sell(a, 9002, "CAR");
  }
  dir.put("GO");
  EXPECT_TRUE(other.wait().exitedWith(0));
  EXPECT_EQ(inodeOf(dir.file("DETASERI.NTX")), serials);
  EXPECT_EQ(inodeOf(dir.file("DETAVEND.NTX")), sellers);
  Child killed([&] {
    rt::WorkArea a(names);
    openSales(a);
    for (int k = 10001; k <= 10200; ++k) sell(a, k, "LEO");
    ::_exit(0);  // as a kill: nothing closed, the mark left on
    return 1;
  });
  EXPECT_TRUE(killed.wait().exitedWith(0));
  ASSERT_TRUE(markedUnsynced("DETASERI.NTX"));
  rt::WorkArea& a = newArea();
  openSales(a);
  EXPECT_EQ(inodeOf(dir.file("DETASERI.NTX")), serials);
  EXPECT_EQ(inodeOf(dir.file("DETAVEND.NTX")), sellers);
  EXPECT_EQ(a.recCount(), kSales + 2 + 200);
  EXPECT_TRUE(a.seek(rt::Value::number(9001)));
  EXPECT_TRUE(a.seek(rt::Value::number(9002)));
  EXPECT_TRUE(a.seek(rt::Value::number(10200)));
  // Every record's keys, through the independent reader: TearDown.
}

// A terminal of another machine, to which the mark is its own boot's (a terminal of it was killed),
// opens the index while a terminal of this machine builds it again: it waits for the builder's
// index lock, and then goes on with the new file at the name, not with the one replaced under it.
TEST_F(AfterCutTest, AnIndexBuiltAgainWhileItsOpenWaitsIsTheOneItGoesOnWith) {
  {
    rt::WorkArea a(names);
    ASSERT_TRUE(a.open("DETASERI", OpenMode::Exclusive));
    for (int k = 1; k <= 200; ++k) sell(a, k, "ZUL");
    NtxOrder::create(a, names, "DETASERI", "SERIAL", functions);
  }
  {
    rt::WorkArea a(names);  // sales the torn file lacks, as a cut may leave it
    ASSERT_TRUE(a.open("DETASERI", OpenMode::Shared));
    for (int k = 201; k <= 210; ++k) sell(a, k, "TAC");
  }
  qbtest::disk().boot = "boot-of-the-sales";
  {
    const std::string mark = rt::ntx::unsyncedMark(qbtest::disk());
    std::string bytes = dir.read("DETASERI.NTX");
    bytes.replace(rt::ntx::kUnsyncedAt, mark.size(), mark);
    dir.put("DETASERI.NTX", bytes);
  }
  const ino_t old = inodeOf(dir.file("DETASERI.NTX"));
  Child builder([&] {
    qbtest::disk().boot = "boot-after-the-cut";
    rt::ntx::AfterCutBuild hold(dir.file("DETASERI.NTX"), qbtest::disk());
    rt::ntx::Header header;
    if (!hold.stillUntrusted(header)) return 2;
    {
      rt::WorkArea a(names);
      if (!a.open("DETASERI", OpenMode::Shared)) return 3;
      NtxOrder::create(a, names, "BUILT", header.keyText, functions);
    }
    dir.put("READY");
    if (!waitUntil([&] { return dir.has("GO"); }, std::chrono::minutes(2))) return 4;
    return std::rename(dir.file("BUILT.NTX").c_str(), dir.file("DETASERI.NTX").c_str()) == 0 ? 0 : 5;
  });
  ASSERT_TRUE(waitUntil([&] { return dir.has("READY"); }, std::chrono::minutes(2)));
  rt::fs::setLockWaitNotice([&](bool waiting) {
    if (waiting) dir.put("GO");
  });
  rt::WorkArea& a = newArea();
  ASSERT_TRUE(a.open("DETASERI", OpenMode::Shared));
  a.addOrder(NtxOrder::open(a, names, "DETASERI", functions));
  rt::fs::setLockWaitNotice({});
  EXPECT_TRUE(builder.wait().exitedWith(0));
  ASSERT_NE(inodeOf(dir.file("DETASERI.NTX")), old);
  {
    rt::WorkArea c(names);  // another terminal, on the file at the name, sells after it
    ASSERT_TRUE(c.open("DETASERI", OpenMode::Shared));
    c.addOrder(NtxOrder::open(c, names, "DETASERI", functions));
    sell(a, 9001, "CAR");
    for (int k = 9002; k <= 9050; ++k) sell(c, k, "CAR");  // more than an open looks back at
  }
  rt::WorkArea& b = newArea();
  ASSERT_TRUE(b.open("DETASERI", OpenMode::Shared));
  b.addOrder(NtxOrder::open(b, names, "DETASERI", functions));
  EXPECT_TRUE(b.seek(rt::Value::number(9001)));  // written into the file every terminal opens
  EXPECT_TRUE(b.seek(rt::Value::number(9050)));
  // Every record's key in the file at the name, through the independent reader: TearDown.
}

}  // namespace
}  // namespace qbtest
