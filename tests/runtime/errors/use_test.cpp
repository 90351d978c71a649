// Opening a table through `use`: a refused open is retried briefly, then shown in the error box.
#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/dbf/table.h"
#include "runtime/errors/use.h"
#include "runtime/keys/keys.h"
#include "runtime/term/headless.h"

namespace {

namespace key = rt::key;

class UseTest : public ::testing::Test {
 protected:
  static std::string makeDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qbuse-XXXXXX").string();
    std::string d = ::mkdtemp(tmpl.data());
    rt::dbf::createTable(d + "/LOTERIAS.DBF", {{"LOTERIA", 'C', 3, 0}}, rt::Date::fromYmd(2026, 1, 1));
    return d;
  }
  ~UseTest() override { std::filesystem::remove_all(dir); }

  std::string dir = makeDir();
  rt::VirtualClock clock;
  rt::term::HeadlessBackend keys{clock};
  rt::Keyboard keyboard{keys, clock};
  rt::Screen screen;
  rt::fs::Names names{dir};
  rt::ErrorBox box{screen, keyboard, names, clock};
  rt::WorkAreas areas{names};
  rt::WorkAreas other{names};  // a second terminal on the same directory
};

TEST_F(UseTest, OpensAFreeTableAtOnce) {
  EXPECT_TRUE(rt::use(areas, box, clock, "loterias"));
  EXPECT_TRUE(areas.current().isOpen());
  EXPECT_EQ(clock.monotonic(), 0);
}

TEST_F(UseTest, RefusedOpenIsRetriedThenShownAndIgnored) {
  ASSERT_TRUE(other.use("LOTERIAS", rt::OpenMode::Exclusive));
  keys.pushKey('i');
  EXPECT_FALSE(rt::use(areas, box, clock, "LOTERIAS"));
  EXPECT_FALSE(areas.current().isOpen());
  EXPECT_NEAR(clock.monotonic(), (rt::kUseAttempts - 1) * rt::kUsePause, 1e-9);
  EXPECT_EQ(keys.scriptLeft(), 0u);
}

TEST_F(UseTest, RetryAfterTheOtherTerminalLetGoOpens) {
  ASSERT_TRUE(other.use("LOTERIAS", rt::OpenMode::Exclusive));
  // The box waits for a key; the other terminal closes meanwhile (the key source runs it).
  struct ClosingSource : rt::KeySource {
    rt::WorkAreas* other;
    int poll(double) override {
      other->closeAll();
      return key::Enter;  // Retry is the choice the box starts on
    }
  } source;
  source.other = &other;
  rt::Keyboard kb(source, clock);
  rt::ErrorBox box2(screen, kb, names, clock);
  EXPECT_TRUE(rt::use(areas, box2, clock, "LOTERIAS"));
  EXPECT_TRUE(areas.current().isOpen());
}

TEST_F(UseTest, SharedOpensDoNotConflict) {
  ASSERT_TRUE(other.use("LOTERIAS", rt::OpenMode::Shared));
  EXPECT_TRUE(rt::use(areas, box, clock, "LOTERIAS"));
}

TEST_F(UseTest, MissingTableGoesToTheBoxAndQuits) {
  keys.pushKey('s');
  EXPECT_THROW(rt::use(areas, box, clock, "NOEXISTE"), rt::ProgramExit);
  bool found = false;
  for (int r = 0; r < screen.rows(); ++r)
    if (screen.rowText(r).find("No se puede abrir: NOEXISTE.DBF") != std::string::npos) found = true;
  EXPECT_TRUE(found);
}

}  // namespace
