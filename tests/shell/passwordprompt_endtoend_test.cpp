// The real program under tmux, on an xterm and on a 256-colour xterm: the manager's password at
// start-up (terminal 3) starts empty and takes the right password the first time; Esc and Ctrl-C
// there end the program; after a switch of user type the next Alt key is not lost.
#include <gtest/gtest.h>

#include <string>

#include "runtime/value/text.h"
#include "runtime/workarea/workarea.h"
#include "shell/passwords.h"
#include "tests/support/tmux.h"

namespace {

using qbtest::dump;
using qbtest::Tmux;

// The activity log's descriptions, in file order.
std::vector<std::string> logged(const std::string& data) {
  const rt::fs::Names names(data);
  rt::WorkArea a(names);
  EXPECT_TRUE(a.open("ACCIONES", rt::OpenMode::Shared));
  std::vector<std::string> out;
  for (a.goTop(); !a.eof(); a.skip()) out.push_back(rt::trimRight(a.field("DESCRIPCIO").asText()));
  return out;
}

class PasswordPrompt : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    QB_END_TO_END_READY(run);
    const rt::fs::Names names(run.data);
    shell::savePassword(names, shell::PasswordFile::Gerente, shell::StoredPassword::fromTyped("JEFE"));
  }
  // The program as terminal 3 asking for the manager, on the parameter's TERM, at "Clave :".
  void startAsManager(const Tmux& t) {
    ASSERT_EQ(t.start(run.data, run.program, {"CAJA=3", "USUARIO=GERENTE", std::string("TERM=") + GetParam()})
                  .exitCode,
              0);
    ASSERT_TRUE(t.waitFor("Clave :")) << dump(t.screen());
  }
  qbtest::EndToEnd run;
};

TEST_P(PasswordPrompt, TheRightPasswordEntersTheFirstTime) {
  Tmux t = run.server("pw");
  ASSERT_NO_FATAL_FAILURE(startAsManager(t));
  EXPECT_EQ(t.cursorColumn(), 35);  // the field's first column: nothing typed into it yet
  EXPECT_FALSE(t.showing("Clave : \u2592")) << dump(t.screen());
  t.keys({"j", "e", "f", "e", "Enter"});
  ASSERT_TRUE(t.waitFor("\u2502 GERENTE")) << dump(t.screen());
  // The terminal id typed ahead still opens the menu's first drop-down; Left goes to "Salir".
  ASSERT_TRUE(t.waitFor("A\u00f1adir/Modificar")) << dump(t.screen());
  ASSERT_NO_FATAL_FAILURE(qbtest::leaveProgram(t));
  EXPECT_EQ(logged(run.data), (std::vector<std::string>{"3 ENTRADA A GERENTE", "SALIDA DEL PROGRAMA"}));
}

TEST_P(PasswordPrompt, EscOrCtrlCEndsTheProgram) {
  for (const char* key : {"Escape", "C-c"}) {
    Tmux t = run.server(std::string("pwesc") + key);
    ASSERT_NO_FATAL_FAILURE(startAsManager(t));
    t.keys({"j", key});
    ASSERT_TRUE(t.waitForEnd()) << key << "\n" << dump(t.screen());
  }
  EXPECT_EQ(logged(run.data), (std::vector<std::string>{"SALIDA DEL PROGRAMA", "SALIDA DEL PROGRAMA"}));
}

// The seller becomes the manager, then at once the supervisor: the Alt key right after a switch
// is taken by the menu, and so is the password typed next.
TEST_P(PasswordPrompt, TheAltKeyAfterASwitchIsTaken) {
  const rt::fs::Names names(run.data);
  shell::savePassword(names, shell::PasswordFile::Supervisor, shell::StoredPassword::fromTyped("SUP"));
  Tmux t = run.server("sw");
  ASSERT_EQ(t.start(run.data, run.program, {std::string("TERM=") + GetParam()}).exitCode, 0);
  ASSERT_TRUE(t.waitFor("Vender Loter")) << dump(t.screen());
  t.keys({"M-g"});
  ASSERT_TRUE(t.waitFor("Clave :")) << dump(t.screen());
  t.keys({"j", "e", "f", "e", "Enter"});
  ASSERT_TRUE(t.waitFor("\u2502 GERENTE")) << dump(t.screen());
  t.keys({"M-s"});
  ASSERT_TRUE(t.waitFor("Clave :")) << dump(t.screen());
  t.keys({"s", "u", "p", "Enter"});
  ASSERT_TRUE(t.waitFor("\u2502 SUPERVISOR")) << dump(t.screen());
  ASSERT_NO_FATAL_FAILURE(qbtest::leaveProgram(t));
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, PasswordPrompt, ::testing::Values("xterm", "xterm-256color"),
                         [](const auto& info) { return std::string(info.param) == "xterm" ? "Xterm" : "Xterm256"; });

}  // namespace
