// The sales tables never take another table's index for their own: with the blocked-numbers index
// copied over NUM_JUGA.NTX the sales screen refuses to open, naming the index file, and the day's
// sold amounts are left as they were (a number with a limit of its own is never sold past it
// through a second record of its key). So with keys out of order anywhere in NUM_JUGA.NTX.
#include <filesystem>

#include <gtest/gtest.h>

#include "dictionary/codes.h"
#include "dictionary/keys.h"
#include "runtime/fs/fs.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "sales/salestables.h"
#include "screenfixture.h"
#include "tests/support/indexdisorder.h"

namespace salestest {
namespace {

TEST(ForeignIndex, TheSalesTablesRefuseAnotherTablesIndexNamingIt) {
  SalesScreen w;
  w.lottery("AUR");
  w.mode("AUR", "3");
  w.limits("AUR", "3", 50);
  w.maximum("AUR", "3", 777, " ", 5.00);
  w.sold("AUR", "3", 777, " ", 5.00);
  const rt::fs::Names& names = w.s.t.names();
  std::filesystem::copy_file(*names.find("BS_NUME2.NTX"), *names.find("NUM_JUGA.NTX"),
                             std::filesystem::copy_options::overwrite_existing);
  const auto before = rt::fs::readAll(names, "NUM_JUGA.DBF");
  try {
    sales::openSalesTables(w.s, w.st);
    ADD_FAILURE() << "the sales tables opened";
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.description(), rt::texts::kIndexForeign);
    EXPECT_NE(e.subject().find("NUM_JUGA.NTX"), std::string::npos) << e.subject();
  }
  w.s.t.areas().closeAll();
  EXPECT_EQ(rt::fs::readAll(names, "NUM_JUGA.DBF"), before);
}

// An entry put first in a page that none of the open's own look-ups read (the newest records' keys
// lie in other pages): the open reads the index whole and refuses it.
TEST(ForeignIndex, TheSalesTablesRefuseASoldAmountsIndexWithKeysOutOfOrder) {
  SalesScreen w;
  w.lottery("AUR");
  w.mode("AUR", "3");
  w.limits("AUR", "3", 50);
  for (int n = 1; n <= 150; ++n) w.sold("AUR", "3", n, " ", 1.00);
  const rt::fs::Names& names = w.s.t.names();
  ASSERT_TRUE(qbtest::putEntryFirst(*names.find("NUM_JUGA.NTX"), dictionary::soldAmountKey(w.today(), dictionary::kSalesListNumber,
                                                                                        "AUR", "3", 5, " ")));
  const auto before = rt::fs::readAll(names, "NUM_JUGA.DBF");
  try {
    sales::openSalesTables(w.s, w.st);
    ADD_FAILURE() << "the sales tables opened";
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.description(), rt::texts::kIndexDamaged);
    EXPECT_NE(e.subject().find("NUM_JUGA.NTX"), std::string::npos) << e.subject();
  }
  w.s.t.areas().closeAll();
  EXPECT_EQ(rt::fs::readAll(names, "NUM_JUGA.DBF"), before);
}

}  // namespace
}  // namespace salestest
