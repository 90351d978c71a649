// The demo agency seen through the program: its index files built by the start-up check, then
// the lottery, group, game-parameter and limit data shown and found by the configuration screens.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "config/gameparams.h"
#include "config/groups.h"
#include "config/limittables.h"
#include "config/lotteries.h"
#include "config/saleslimits.h"
#include "config/ticketdesign.h"
#include "datafiles/indices.h"
#include "install/demo.h"
#include "lotteriesfixture.h"
#include "runtime/keys/keys.h"

using namespace rt::literals;

namespace {

namespace key = rt::key;

// A demo directory under a temporary folder removed afterwards.
class DemoDir {
 public:
  // Makes a unique folder with mkdtemp, which fills in the XXXXXX of the writable template in
  // place, then builds the demo inside it with a fixed today.
  DemoDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qb-demo-XXXXXX").string();
    if (char* made = ::mkdtemp(tmpl.data())) root_ = made;
    install::SetupOptions o;
    o.today = rt::Date::fromYmd(2026, 1, 2);
    result_ = install::createDemoDirectory(dir(), o);
  }
  // Removal reports failure through the error_code rather than throwing, so the destructor cannot
  // throw; it is skipped when no folder was made.
  ~DemoDir() {
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }
  // The demo is one level below the root, so removing the root in the destructor takes the demo
  // with it.
  std::string dir() const { return root_ + "/demo"; }
  const install::SetupResult& result() const { return result_; }

 private:
  std::string root_;
  install::SetupResult result_;
};

class DemoScreens : public ::testing::Test {
 protected:
  static rt::testing::HarnessOptions on(const DemoDir& d) {
    rt::testing::HarnessOptions o;
    o.dataDir = d.dir();
    return o;
  }
  DemoScreens() : f(on(demo)) {
    datafiles::checkIndexesAtStartup(f.s);  // what start-up does: every missing index file is built
  }
  // Declared before f, so the demo folder exists before the fixture opens it as its data
  // directory, and f is destroyed before the folder is removed.
  DemoDir demo;
  lotteriestest::Fixture f;
};

// The setup result is checked first, because with a failed demo the missing index files below
// would only say what is absent, not why.
TEST_F(DemoScreens, TheStartUpCheckBuildsTheIndexFilesOfTheDemoTables) {
  ASSERT_TRUE(demo.result().ok) << demo.result().message;
  for (const char* file : {"LOTERIAS.NTX", "HORA.NTX", "TIPOLOTE.NTX", "DESC_NUM.NTX", "TODO_POR.NTX",
                           "BS_NUMER.NTX", "BS_NUME2.NTX", "GRUPOS.NTX", "PRIORIDA.NTX"})
    EXPECT_TRUE(rt::fs::exists(f.s.t.names(), file)) << file;
  EXPECT_EQ(f.keys("BS_NUME2.NTX").size(), 14304u);
  EXPECT_EQ(f.keys("HORA.NTX").front().first, "P11:50AUR");
}

// Typing an existing code takes the screen into changing that lottery, whose code and description
// appear on row 9.
TEST_F(DemoScreens, TheLotteryScreenShowsADemoLottery) {
  f.h.type("ZOD");
  ASSERT_TRUE(f.runUntilWait([&] { config::editLotteries(f.s); }));
  EXPECT_EQ(f.shown(8, 36, 21), "... Modificar Loter\xa1" "a");
  EXPECT_EQ(f.shown(9, 31, 30), "ZODIACAL      \xb3" "CON SIGNOS     ");
}

// Group A is listed with its lotteries in priority order on rows 8 to 10, and the codes at column
// 24 follow the same order.
TEST_F(DemoScreens, TheGroupScreenShowsThePriorityOrder) {
  f.h.type("A");
  ASSERT_TRUE(f.runUntilWait([&] { config::editLotteryGroups(f.s); }));
  EXPECT_EQ(f.shown(8, 43, 14), "TRIPLE AURORA ");
  EXPECT_EQ(f.shown(9, 43, 14), "TRIPLE OCASO  ");
  EXPECT_EQ(f.shown(10, 43, 14), "ZODIACAL      ");
  EXPECT_EQ(f.shown(9, 24, 3), "AUR");
  EXPECT_EQ(f.shown(11, 24, 3), "ZOD");
}

TEST_F(DemoScreens, TheGameParametersShowTheZodiacTriples) {
  f.h.type("ZOD");
  f.h.type("3");
  ASSERT_TRUE(f.runUntilWait([&] { config::editGameModes(f.s); }));
  EXPECT_NE(f.h.shownRowText(8).find("Modificar Modo de Juego"), std::string::npos) << f.h.dump();
  EXPECT_EQ(rt::trimRight(f.shown(9, 34, 30)), "TRIPLES CON SIGNO");
}

TEST_F(DemoScreens, TheSalesLimitsScreenShowsTheDemoLimits) {
  f.h.type("AURN3N");
  ASSERT_TRUE(f.runUntilWait([&] { config::editSalesLimits(f.s); }));
  EXPECT_NE(f.h.shownRowText(8).find("50.00"), std::string::npos) << f.h.dump();
}

TEST_F(DemoScreens, TheTicketDesignShowsTheDemoTexts) {
  ASSERT_TRUE(f.runUntilWait([&] { config::editTicketDesign(f.s); }));
  EXPECT_NE(f.h.dump().find("LA QUIMBARA"), std::string::npos) << f.h.dump();
}

// Each work area is selected before its open call, so the mode limits are read from area 1 and the
// number limits from area 2.
TEST_F(DemoScreens, TheLimitsOfTheDemoAreFoundAsTheSalesScreenSeeksThem) {
  f.s.t.areas().select(1);
  ASSERT_TRUE(config::openModeLimits(f.s));
  EXPECT_EQ(config::readModeLimits(f.s.t.areas().area(1), "AUR", "3").normal, 50.0_bs);
  f.s.t.areas().select(2);
  ASSERT_TRUE(config::openNumberLimits(f.s));
  rt::WorkArea& b = f.s.t.areas().area(2);
  EXPECT_EQ(config::numberMaximum(b, "ZOD", "3", 456, "A"), 20.0_bs);
  EXPECT_EQ(config::numberMaximum(b, "ZOD", "2", 7, "D"), 20.0_bs);
  // A stored maximum of 0 is returned as 0, and the case just below gives nullopt instead, so the
  // two results are separate outcomes.
  EXPECT_EQ(config::numberMaximum(b, "OCA", "3", 0), 0.0_bs);  // blocked
  EXPECT_EQ(config::numberMaximum(b, "AUR", "3", 124), std::nullopt);
  // Closing every area leaves nothing open when the fixture and the demo folder are torn down.
  f.s.t.areas().closeAll();
}

}  // namespace
