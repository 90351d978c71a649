// Two terminals of agency 002, as two real processes, receiving at once: one diskette each, both
// holding a copy of agency 001's file. Every ticket has its own serial, the shared file is stored
// once, and every sold amount is added exactly once.
#include <set>

#include <gtest/gtest.h>

#include "receivefixture.h"
#include "tests/support/child.h"

namespace exchangetest {
namespace {

int receiveFrom(const std::string& dataDir, const std::string& driveDir, int terminal) {
  try {
    rt::testing::HarnessOptions o;
    o.dataDir = dataDir;
    ReceiveFixture f(o);
    f.s.g.nven = std::to_string(terminal);
    f.s.t.names().mapDrive('A', driveDir);
    for (int k = 0; k < 6; ++k) f.h.press(rt::key::Enter);
    f.runUntilWait([&] { exchange::receiveSales(f.s); });
  } catch (...) {
    return 2;
  }
  return 0;
}

TEST(ReceiveTwoTerminals, CopiesOfOneFileAreStoredOnceUnderDistinctSerials) {
  ReceiveFixture f;
  f.buildReceivingIndexes();
  f.lottery("V  ", "VALENCIA      \xb3");
  std::vector<Num> nums;
  for (int n = 0; n < 40; ++n) nums.push_back({2, static_cast<double>(n), 1.00});
  const qbtest::TempDir& b = f.mapDrive('B');
  const qbtest::TempDir& c = f.mapDrive('C');
  f.soundFile("B:\\AT001V__.DBF", 1, "V  ", nums);
  f.soundFile("C:\\AT001V__.DBF", 1, "V  ", nums);
  f.soundFile("B:\\AT003V__.DBF", 3, "V  ", nums);
  f.soundFile("C:\\AT004V__.DBF", 4, "V  ", nums);

  const std::string dirs[2] = {b.path(), c.path()};
  for (const qbtest::Ending& e : qbtest::atOnce(2, [&](int t) { return receiveFrom(f.h.dataDir(), dirs[t - 1], t); })) {
    ASSERT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0);
  }

  std::set<double> serials;
  for (const Record& r : f.records("SERIALES")) serials.insert(num(r, "SERIAL"));
  EXPECT_EQ(serials, (std::set<double>{1, 2, 3}));
  std::map<std::string, int> linesOf;
  for (const Record& r : f.records("DETASERI")) ++linesOf[text(r, "VENDEDOR")];
  EXPECT_EQ(linesOf, (std::map<std::string, int>{{"001", 40}, {"003", 40}, {"004", 40}}));
  const std::vector<Record> sold = f.records("NUM_JUGA");
  EXPECT_EQ(sold.size(), 40u);
  for (const Record& r : sold) EXPECT_NEAR(num(r, "BOLIVARES"), 3.00, 1e-9) << num(r, "NUMERO");
}

}  // namespace
}  // namespace exchangetest
