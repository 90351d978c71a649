// A password set at one terminal holds at once at another that was running since before: the
// manager's and the supervisor's passwords set through their screens at terminal 1 are asked by
// Alt+G and Alt+S at terminal 2, whose own settings still held no password.
#include <gtest/gtest.h>

#include "runtime/keys/keys.h"
#include "settings/passwordscreens.h"
#include "shell/typeswitch.h"
#include "tests/settings/fixture.h"

namespace {

namespace key = rt::key;
using settingstest::Fixture;

void typeLine(rt::testing::Harness& h, const std::string& text) {
  h.type(text);
  h.press(key::Enter);
}

TEST(PasswordReach, APasswordSetAtOneTerminalIsAskedAtAnotherAlreadyRunning) {
  struct Case {
    void (*screen)(shell::Session&);
    int key;
    const char* type;
  };
  for (const Case& c : {Case{settings::changeManagerPassword, key::AltG, "GERENTE"},
                        Case{settings::changeSupervisorPassword, key::AltS, "SUPERVISOR"}}) {
    Fixture one;
    qbtest::Window two(rt::testing::Harness::sharing(one.h),
                       {.edgesLeave = true, .nven = "2", .user = "VENDEDOR", .allIndexes = true});
    ASSERT_TRUE(two.s.g.clave_ger.isBlank() && two.s.g.clave_sup.isBlank());

    typeLine(one.h, "JEFE");
    typeLine(one.h, "JEFE");
    ASSERT_TRUE(one.run(c.screen)) << c.type;

    typeLine(two.h, "OTRA");
    two.h.press(key::Enter);  // the key "La clave no es correcta." waits for
    EXPECT_FALSE(shell::switchUserType(two.s, c.key, two.s.g.colmenup)) << c.type;
    EXPECT_EQ(two.s.g.tipo_user, "VENDEDOR") << c.type;
    typeLine(two.h, "jefe");
    EXPECT_TRUE(shell::switchUserType(two.s, c.key, two.s.g.colmenup)) << c.type;
    EXPECT_EQ(two.s.g.tipo_user, c.type);
    EXPECT_EQ(two.h.keys().scriptLeft(), 0u) << c.type;
  }
}

}  // namespace
