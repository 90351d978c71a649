// The sold-amounts index is the one its table needs whenever a ticket is stored, not only when the
// sales screen opens: the screen keeps its tables open between tickets, and a file put at the index's
// name meanwhile, an old copy put back before a start, or keys written out of order into it by
// another program, never lets a number with a limit of its own be sold past it through a second
// sold-amount record of its key.
#include <filesystem>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "dictionary/codes.h"
#include "dictionary/keys.h"
#include "runtime/fs/fs.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "runtime/value/number.h"
#include "sales/salestables.h"
#include "sales/ticketsave.h"
#include "screenfixture.h"
#include "tests/support/indexdisorder.h"
#include "tests/support/testdisk.h"
#include "tests/support/settleddir.h"
#include "tests/support/until.h"

namespace salestest {
namespace {

class IndexSwap : public ::testing::Test {
 protected:
  void SetUp() override {
    w.lottery("AUR");
    w.mode("AUR", "3");
    w.limits("AUR", "3", 50);
    w.maximum("AUR", "3", 777, " ", 5.00);
    w.maximum("AUR", "3", 778, " ", 5.00);
  }
  void openScreen() {
    ASSERT_TRUE(sales::openSalesTables(w.s, w.st));
    sales::drawSalesFrame(w.s, w.st, false);
    sales::startTicket(w.st);
  }
  void bet(int number, double amount) {
    const std::string digits = std::to_string(1000 + number).substr(1);
    w.st.ticket.push_back({"AUR", "3", digits, rt::Money::nearest(amount), " "});
  }
  // The records of NUM_JUGA for AUR `number` and their amounts in cents, in record order.
  std::vector<int64_t> soldOf(int number) {
    rt::WorkArea a(w.s.t.names());
    EXPECT_TRUE(a.open("NUM_JUGA", rt::OpenMode::Shared));
    std::vector<int64_t> out;
    for (uint32_t r = 1; r <= a.recCount(); ++r) {
      a.goTo(r);
      if (a.field("LOTERIA").asText() == "AUR" && a.field("NUMERO").asNumber() == number)
        out.push_back(rt::toCents(a.field("BOLIVARES").asNumber()));
    }
    return out;
  }
  std::string path(const std::string& file) { return *w.s.t.names().find(file); }
  // The ticket on the screen is not stored: its store stops with the error `description` naming
  // the file `file`.
  void expectStoreStops(const char* description, const std::string& file) {
    try {
      sales::storeTicketUnprinted(w.s, w.st);
      ADD_FAILURE() << "the ticket was stored";
    } catch (const rt::Error& e) {
      EXPECT_EQ(e.description(), description);
      EXPECT_NE(e.subject().find(file), std::string::npos) << e.subject();
    }
  }
  SalesScreen w;
};

// With the screen open, another table's index copied over NUM_JUGA.NTX: the next ticket's store
// stops with the box naming the file, and nothing is stored.
TEST_F(IndexSwap, AnotherIndexCopiedOverTheOpenSoldAmountsIndexStopsTheNextStore) {
  w.sold("AUR", "3", 777, " ", 1.00);
  openScreen();
  std::filesystem::copy_file(path("BS_NUME2.NTX"), path("NUM_JUGA.NTX"),
                             std::filesystem::copy_options::overwrite_existing);
  const auto before = rt::fs::readAll(w.s.t.names(), "NUM_JUGA.DBF");
  bet(777, 5.00);
  expectStoreStops(rt::texts::kIndexForeign, "NUM_JUGA.NTX");
  w.s.t.areas().closeAll();
  EXPECT_EQ(rt::fs::readAll(w.s.t.names(), "NUM_JUGA.DBF"), before);
  EXPECT_EQ(soldOf(777), std::vector<int64_t>{100});
}

// The index saved, AUR 777 sold to its limit on a ticket with 40 other numbers, the old copy put
// back (with the screen open, and before a start): 777 is not sold again.
TEST_F(IndexSwap, AnOldCopyOfTheSoldAmountsIndexPutBackNeverSellsANumberTwice) {
  for (bool restart : {false, true}) {
    SCOPED_TRACE(restart ? "put back before a start" : "put back under the open screen");
    openScreen();
    const std::string saved = *rt::fs::readAll(w.s.t.names(), "NUM_JUGA.NTX");
    bet(restart ? 778 : 777, 5.00);
    for (int n = 1; n <= 40; ++n) bet(restart ? 100 + n : n, 1.00);
    ASSERT_TRUE(sales::storeTicketUnprinted(w.s, w.st));
    if (restart) w.s.t.areas().closeAll();
    std::ofstream(path("NUM_JUGA.NTX"), std::ios::binary | std::ios::trunc) << saved;  // as a copy over it
    if (restart) openScreen();
    sales::startTicket(w.st);
    bet(restart ? 778 : 777, 5.00);
    w.harness().press(rt::key::Enter);  // the key the refusal's window waits for
    EXPECT_FALSE(sales::storeTicketUnprinted(w.s, w.st));  // over the limit: refused
    w.st.ticket.clear();
    w.s.t.areas().closeAll();
  }
  EXPECT_EQ(soldOf(777), std::vector<int64_t>{500});
  EXPECT_EQ(soldOf(778), std::vector<int64_t>{500});
}

// Where the data directory is, as the terminal takes it, and how long ago it last looked at the
// index's header.
struct Look {
  const char* name;
  bool networkShare;  // not known to show another process's writes as they are made
  bool clockMoved;    // a second since: equal header bytes no longer stand for no change
};

void PrintTo(const Look& l, std::ostream* os) { *os << l.name; }

class IndexSwapOnDisk : public IndexSwap, public ::testing::WithParamInterface<Look> {};

// With the screen open, another process puts the entry of AUR 777 out of order in its page of
// NUM_JUGA.NTX (its slot exchanged with the page's first; the header, count and version as they
// were, as a file editor leaves them). While the header's bytes are equal and recently looked at,
// the terminal keeps the pages it read and checked, on a local disk as on a network share: the
// lookup finds 777's 1.00 and the limit refuses the 5.00. Once the look is old, the pages are
// compared with the file's again: the store stops with the box naming the file. Either way
// nothing is stored.
TEST_P(IndexSwapOnDisk, KeysWrittenOutOfOrderIntoTheOpenSoldAmountsIndexNeverSellPastTheLimit) {
  std::optional<qbtest::NetworkShare> share;
  if (GetParam().networkShare) share.emplace();
  qbtest::HeldClock clock;
  for (int n = 1; n <= 30; ++n) w.sold("AUR", "3", n, " ", 1.00);
  w.sold("AUR", "3", 777, " ", 1.00);
  openScreen();
  const std::string key = dictionary::soldAmountKey(w.today(), dictionary::kSalesListNumber, "AUR", "3", 777, " ");
  ASSERT_TRUE(qbtest::putEntryFirst(path("NUM_JUGA.NTX"), key));
  const auto before = rt::fs::readAll(w.s.t.names(), "NUM_JUGA.DBF");
  bet(777, 5.00);
  if (GetParam().clockMoved) {
    clock.now += 1'000'000'000;
    expectStoreStops(rt::texts::kIndexDamaged, "NUM_JUGA.NTX");
  } else {
    w.harness().press(rt::key::Enter);  // the key the refusal's window waits for
    EXPECT_FALSE(sales::storeTicketUnprinted(w.s, w.st));
  }
  w.s.t.areas().closeAll();
  EXPECT_EQ(rt::fs::readAll(w.s.t.names(), "NUM_JUGA.DBF"), before);
  EXPECT_EQ(soldOf(777), std::vector<int64_t>{100});
}

INSTANTIATE_TEST_SUITE_P(Looks, IndexSwapOnDisk,
                         ::testing::Values(Look{"local_disk_just_looked", false, false},
                                           Look{"local_disk_looked_long_ago", false, true},
                                           Look{"network_share_just_looked", true, false},
                                           Look{"network_share_looked_long_ago", true, true}),
                         [](const ::testing::TestParamInfo<Look>& info) { return std::string(info.param.name); });

// Between two tickets, a new file renamed over an index the store seeks in (the sold amounts', the
// step's; a limit's, the final check's): the second store stops naming the file, nothing stored,
// whether the directory has just changed or has settled since (its stamp then stands for the
// looks at the names of the first store, and tells the change).
struct RenamedOver {
  const char* name;
  const char* file;
  bool settledSince;
};

class IndexRenamedOver : public IndexSwap, public ::testing::WithParamInterface<RenamedOver> {};

TEST_P(IndexRenamedOver, BetweenTwoTicketsStopsTheSecondStore) {
  const RenamedOver c = GetParam();
  openScreen();
  const std::string dir = w.s.t.names().dataDir();
  ASSERT_TRUE(qbtest::waitUntil([&] { return qbtest::directorySettled(dir); }));
  bet(777, 1.00);
  ASSERT_TRUE(sales::storeTicketUnprinted(w.s, w.st));
  std::filesystem::copy_file(path(c.file), dir + "/NEW.NTX");
  std::filesystem::rename(dir + "/NEW.NTX", path(c.file));
  if (c.settledSince) {
    ASSERT_TRUE(qbtest::waitUntil([&] { return qbtest::directorySettled(dir); }));
  }
  const auto before = rt::fs::readAll(w.s.t.names(), "NUM_JUGA.DBF");
  sales::startTicket(w.st);
  bet(777, 1.00);
  expectStoreStops(rt::texts::kIndexReplaced, c.file);
  w.s.t.areas().closeAll();
  EXPECT_EQ(rt::fs::readAll(w.s.t.names(), "NUM_JUGA.DBF"), before);
  EXPECT_EQ(soldOf(777), std::vector<int64_t>{100});
}

INSTANTIATE_TEST_SUITE_P(Cases, IndexRenamedOver,
                         ::testing::Values(RenamedOver{"SoldAmountsAtOnce", "NUM_JUGA.NTX", false},
                                           RenamedOver{"SoldAmountsSettledSince", "NUM_JUGA.NTX", true},
                                           RenamedOver{"ALimitsAtOnce", "BS_NUME2.NTX", false},
                                           RenamedOver{"ALimitsSettledSince", "BS_NUME2.NTX", true}),
                         [](const ::testing::TestParamInfo<RenamedOver>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace salestest
