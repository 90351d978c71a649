// Two sales windows of one agency, as two real processes, building and sending transfer files to
// the same drive at the same time, again and again: no error, no half file, every lottery closed.
#include <set>

#include <gtest/gtest.h>

#include "exchange/sendscreen.h"
#include "exchange/transferfile.h"
#include "fixture.h"
#include "runtime/errors/error_box.h"
#include "tests/support/child.h"

namespace exchangetest {
namespace {

constexpr int kRounds = 15;

// One terminal: `kRounds` times the send screen, a build of `code` (Ins works whether the list is
// empty or not) and " Pendrive" to E:. The exit status tells how it went.
int sendRounds(const std::string& dataDir, const std::string& driveDir, const std::string& code, int terminal) {
  try {
    rt::testing::HarnessOptions o;
    o.dataDir = dataDir;
    Fixture f(o);
    f.s.g.nven = std::to_string(terminal);
    f.s.t.names().mapDrive('E', driveDir);
    for (int k = 0; k < kRounds; ++k) {
      f.h.press(rt::key::Ins);
      f.h.type(code);
      f.h.press({rt::key::F2, 'P', rt::key::Enter});
      exchange::sendSalesFiles(f.s);
      if (f.h.keys().scriptLeft() != 0) return 3;  // the screen left early
    }
  } catch (...) {
    return 2;
  }
  return 0;
}

TEST(TwoTerminals, SendAtOnceWithoutErrorsOrHalfFiles) {
  Fixture f;
  f.buildIndexes();
  f.lottery("VEN", "VENEZUELA     \xb3");
  f.lottery("ABC", "ABECEDARIO    \xb3");
  for (int n = 0; n < 60; ++n) {
    f.sold("VEN", "3", n, " ", 1.00);
    f.sold("ABC", "2", n, " ", 0.50);
  }
  const qbtest::TempDir& drive = f.mapDrive('E');

  const char* codes[2] = {"VEN", "ABC"};
  for (const qbtest::Ending& e :
       qbtest::atOnce(2, [&](int t) { return sendRounds(f.h.dataDir(), drive.path(), codes[t - 1], t); })) {
    ASSERT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0);
  }

  EXPECT_EQ(f.transferFiles(), (std::vector<std::string>{"AT001ABC.DBF", "AT001VEN.DBF"}));
  EXPECT_TRUE(rt::fs::list(f.s.t.names(), "ENVIO*.*").empty());
  rt::WorkArea area(f.s.t.names());
  for (const char* name : {"E:\\AT001ABC.DBF", "E:\\AT001VEN.DBF"}) {
    const exchange::TransferContents c = exchange::readTransfer(area, f.s.t.names(), name);
    ASSERT_EQ(c.status, exchange::ReadStatus::Ok) << name;
    EXPECT_EQ(c.summary.nroJug, 60) << name;
    EXPECT_EQ(c.numbers.size(), 60u) << name;
  }
  std::set<std::string> closed;
  for (const Record& r : f.records("ILISTAS")) closed.insert(text(r, "LOTERIA"));
  EXPECT_EQ(closed, (std::set<std::string>{"ABC", "VEN"}));
}

}  // namespace
}  // namespace exchangetest
