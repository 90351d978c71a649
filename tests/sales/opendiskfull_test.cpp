// Opening the sales screen on a full disk: it says the disk is full, in the words of the other
// full-disk messages, and goes back to the menu without touching a sale; once there is space it
// opens and sells.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "runtime/fs/fs.h"
#include "runtime/keys/keys.h"
#include "sales/ticketsave.h"
#include "tests/sales/storecheck.h"
#include "tests/support/smalldisk.h"
#include "tests/support/tempdir.h"

namespace salestest {
namespace {

std::map<std::string, std::string> filesOf(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const char* f : {"SERIALES.DBF", "DETASERI.DBF", "NUM_JUGA.DBF", "ILISTAS.DBF", "SERIALES.NTX", "DETASERI.NTX",
                        "NUM_JUGA.NTX", "ILISTAS.NTX"}) {
    std::ifstream in(dir + "/" + f, std::ios::binary);
    if (in) out[f].assign(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

TEST(SalesOpen, OnAFullDiskTheScreenSaysSoAndGoesBackToTheMenuTouchingNoSale) {
  SalesScreen w;
  w.lottery("AAA");
  w.mode("AAA", "3");
  w.limits("AAA", "3", 900);
  w.s.t.areas().closeAll();
  {  // a ticket sold, so that there is a sale to keep
    auto t = terminalOn(w.harness().dataDir(), 1);
    ASSERT_TRUE(t);
    bet(t->st, "AAA", "3", "123", 1.00);
    ASSERT_EQ(sales::storeAndPrintTicket(t->s, t->st), sales::TicketOutcome::Stored);
  }
  w.lottery("CCC", false, "06:00A", "08:00A");  // past its closing time: the next opening adds its record
  w.s.t.areas().closeAll();
  qbtest::TempDir scratch;
  struct Case {
    const char* what;
    uint64_t free;           // bytes the disk has free
    bool withoutWorkIndex;   // the work table's index is not there yet (it then takes the free space)
  };
  for (const Case& c : {Case{"no room at all", 0, false}, Case{"room for the work table's index only", 4096, true}}) {
    SCOPED_TRACE(c.what);
    const std::string disk = scratch.path() + "/" + std::to_string(c.free);
    qbtest::SmallDisk small(disk);
    if (!small.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here (not root)";
    for (const auto& e : std::filesystem::directory_iterator(w.harness().dataDir()))
      std::filesystem::copy(e.path(), std::filesystem::path(disk) / e.path().filename(),
                            std::filesystem::copy_options::recursive);
    if (c.withoutWorkIndex) std::filesystem::remove(disk + "/CAJA_1.NTX");
    const auto before = filesOf(disk);
    ASSERT_TRUE(small.leaveFree(c.free));
    rt::testing::HarnessOptions o;
    o.dataDir = disk;
    {
      SalesScreen seller(o);
      EXPECT_TRUE(seller.runUntilKeysRunOut());  // waiting for a key on the message
      std::string screen;
      for (int r = 0; r < 25; ++r) screen += seller.row(r) + "\n";
      EXPECT_NE(screen.find("Disco lleno: no hay espacio para"), std::string::npos) << screen;
      EXPECT_NE(screen.find("abrir las ventas."), std::string::npos) << screen;
    }
    {
      SalesScreen seller(o);
      seller.harness().press(rt::key::Enter);
      EXPECT_FALSE(seller.runUntilKeysRunOut());  // the key ends the message, and the screen is left
    }
    EXPECT_TRUE(filesOf(disk) == before) << "a sale, a closing or an index of them was written";
    // Space again: the terminal opens the sales and sells.
    ASSERT_TRUE(small.leaveFree(uint64_t{16} << 20));
    auto t = terminalOn(disk, 1);
    ASSERT_TRUE(t);
    bet(t->st, "AAA", "3", "555", 0.50);
    EXPECT_EQ(sales::storeAndPrintTicket(t->s, t->st), sales::TicketOutcome::Stored);
    EXPECT_EQ(readStored(t->s.t.names()).serials.size(), 2u);
  }
}

}  // namespace
}  // namespace salestest
