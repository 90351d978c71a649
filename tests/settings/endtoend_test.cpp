// The real program under tmux as the manager: the supervisor's password changed and then typed to
// switch to the supervisor type in a new run; a colour and the desktop character changed, saved
// with F2 and seen again after a restart.
#include <gtest/gtest.h>


#include "runtime/value/text.h"
#include "runtime/workarea/workarea.h"
#include "tests/install/process.h"
#include "tests/support/tempdir.h"
#include "tests/support/tmux.h"

namespace {

using install::testsupport::ProcessResult;
using qbtest::dump;
using qbtest::Tmux;

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { QB_END_TO_END_READY(run); }

  // Starts the program as `user`, at the main menu.
  std::unique_ptr<Tmux> start(const std::string& user, const std::string& tag) {
    auto t = std::make_unique<Tmux>(run.tmux, run.scratch.path(), tag);
    const ProcessResult started = t->start(run.data, run.program, {"USUARIO=" + user});
    EXPECT_EQ(started.exitCode, 0) << started.err;
    EXPECT_TRUE(t->waitFor("Use las teclas")) << dump(t->screen());
    return t;
  }
  // From the drop-down the menu opens on to "Posteos" (a manager starts on "Loteria").
  static void toSettings(Tmux& t) {
    t.pressUntilShowing("Right", "Colores del Sistema", 6);
    ASSERT_TRUE(t.waitFor("Colores del Sistema")) << dump(t.screen());
  }
  // From "Posteos" to "Del Programa" and out.
  static void leave(Tmux& t) {
    t.keys({"Right"});
    ASSERT_TRUE(t.waitFor("Del Programa")) << dump(t.screen());
    t.keys({"Enter"});
    ASSERT_TRUE(t.waitForEnd()) << dump(t.screen());
  }

  qbtest::EndToEnd run;
};

TEST_F(EndToEnd, SupervisorPasswordChangedThenTypedToBecomeSupervisor) {
  {
    auto t = start("GERENTE", "pw1");
    toSettings(*t);
    t->keys({"Down", "Down", "Down", "Down", "Down", "Enter"});
    ASSERT_TRUE(t->waitFor("Cambiar del Supervisor")) << dump(t->screen());
    ASSERT_TRUE(t->waitFor("Deme su nueva clave")) << dump(t->screen());
    t->keys({"n", "u", "e", "v", "a", "Enter"});
    ASSERT_TRUE(t->waitFor("Tipee nuevamente la clave")) << dump(t->screen());
    EXPECT_FALSE(t->showing("NUEVA")) << dump(t->screen());
    t->keys({"N", "U", "E", "V", "A", "Enter"});
    ASSERT_TRUE(t->waitGone("Tipee nuevamente")) << dump(t->screen());
    ASSERT_TRUE(t->waitFor("Colores del Sistema")) << dump(t->screen());
    leave(*t);
  }
  const std::string stored = install::testsupport::slurp(run.data + "/SUPERVIS.PAS");
  EXPECT_NE(stored.find("$argon2id$"), std::string::npos);
  EXPECT_EQ(stored.find("NUEVA"), std::string::npos);

  auto t = start("VENDEDOR", "pw2");
  t->keys({"M-s"});
  ASSERT_TRUE(t->waitFor("Clave :")) << dump(t->screen());
  t->keys({"n", "u", "e", "v", "a", "Enter"});
  ASSERT_TRUE(t->waitFor("SUPERVISOR")) << dump(t->screen());
}

TEST_F(EndToEnd, ColourAndDesktopCharacterSavedAndSeenAfterARestart) {
  {
    auto t = start("GERENTE", "col1");
    EXPECT_TRUE(t->showing("\xe2\x96\x91")) << dump(t->screen());  // "░", the installation's desktop
    toSettings(*t);
    t->keys({"Enter"});
    ASSERT_TRUE(t->waitFor("Configurar colores")) << dump(t->screen());
    ASSERT_TRUE(t->waitFor("N\xc2\xba : 176")) << dump(t->screen());
    t->keys({"Right", "Up", "Right"});  // the window colour one pair on; the desktop character 177
    ASSERT_TRUE(t->waitFor("N\xc2\xba : 177")) << dump(t->screen());
    t->keys({"F2", "Escape"});
    ASSERT_TRUE(t->waitGone("Configurar colores")) << dump(t->screen());
    leave(*t);
  }
  rt::fs::Names names(run.data);
  {
    rt::WorkArea clr(names);
    ASSERT_TRUE(clr.open("LOTERIA.CLR", rt::OpenMode::Shared));
    ASSERT_TRUE(clr.locate([&] { return clr.field("MONITOR").asText() == "C"; }));
    EXPECT_EQ(rt::trimRight(clr.field("COLOR_VENT").asText()), "W+/B,W+/R");
    EXPECT_EQ(clr.field("CHAR_FONDO").asNumber(), 177);
  }
  auto t = start("GERENTE", "col2");
  EXPECT_TRUE(t->showing("\xe2\x96\x92")) << dump(t->screen());  // "▒" now fills the desktop
  EXPECT_FALSE(t->showing("\xe2\x96\x91")) << dump(t->screen());
}

}  // namespace
