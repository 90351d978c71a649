// The cancellation password, and a seller's cancellation that meets an issued list: the terminal
// is held until the manager types the manager password (BLOQUEO.MEM while it waits), and a terminal
// switched off meanwhile is held again at start-up.
#include <gtest/gtest.h>

#include "prizesfixture.h"
#include "runtime/fs/fs.h"
#include "shell/login.h"
#include "shell/passwords.h"

namespace prizestest {
namespace {

using rt::key::Enter;

class Hold : public ::testing::Test {
 protected:
  void SetUp() override {
    d.standardDay();
    ASSERT_TRUE(shell::savePassword(d.w.s.t.names(), shell::PasswordFile::Gerente, shell::StoredPassword::fromTyped("JEFE")).ok);
    ser = d.sell({{"AAA", "2", "45 ", 1.0}, {"AAA", "3", "123", 1.0}});
    // The triples of AAA were listed today; the terminals were not.
    d.w.add("ILISTAS", {"ILISTAS"},
            {{"FECHA", rt::Value::date(Day::base())}, {"HORA", txt("09:00:00")}, {"LOTERIA", txt("AAA")},
             {"TIPO", txt("3")}});
  }
  bool holdFile() { return rt::fs::exists(d.w.s.t.names(), "BLOQUEO.MEM"); }
  size_t lineCount() { return d.rows("DETASERI", {"SERIAL"}).size(); }

  Day d;
  double ser = 0;
};

TEST_F(Hold, ASellerIsHeldUntilTheManagerComesAndNothingIsCancelled) {
  bool heldFile = false;
  d.onSnap = [&] { heldFile = holdFile(); };
  d.enter(rt::expr::NTOS(ser, 0));
  d.snap();
  d.enter("NO");  // a wrong password is asked again
  d.enter("jefe");
  EXPECT_FALSE(d.cancel());
  EXPECT_NE(d.snapRow(0, 12).find("    POR FAVOR LLAME AL GERENTE"), std::string::npos) << d.snaps[0];
  EXPECT_TRUE(heldFile);
  EXPECT_FALSE(holdFile());
  EXPECT_EQ(lineCount(), 2u);
  EXPECT_TRUE(d.rows("TICKELIM", {"SERIAL"}).empty());
}

TEST_F(Hold, TheManagerCancelsDespiteTheIssuedList) {
  d.w.s.g.tipo_user = "GERENTE";
  d.enter(rt::expr::NTOS(ser, 0));
  d.press(Enter);
  d.press(Enter);
  d.press(Enter);  // the key "Ticket Eliminado" waits for
  EXPECT_FALSE(d.cancel());
  EXPECT_EQ(lineCount(), 0u);
  EXPECT_FALSE(holdFile());
}

TEST_F(Hold, AListIssuedForAnotherGameModeDoesNotHoldTheLine) {
  const double terminals = d.sell({{"AAA", "2", "46 ", 1.0}});
  d.enter(rt::expr::NTOS(terminals, 0));
  d.press(Enter);
  d.press(Enter);
  d.press(Enter);  // the key "Ticket Eliminado" waits for
  EXPECT_FALSE(d.cancel());
  EXPECT_EQ(d.rows("TICKELIM", {"SERIAL"}), std::vector<std::string>{"2"});
}

TEST_F(Hold, ATerminalSwitchedOffWhileHeldIsHeldAgainAtStartUp) {
  d.enter(rt::expr::NTOS(ser, 0));
  EXPECT_TRUE(d.cancel());  // switched off at the password
  ASSERT_TRUE(holdFile());
  // The next start of the program: its hold asks the manager password, then lets go.
  auto next = salestest::Window::sharing(d.w);
  next->s.g.clave_ger = shell::StoredPassword::fromTyped("JEFE");
  next->harness().type("MAL\r");
  next->harness().press(rt::key::Enter);  // the key "La clave no es correcta." waits for
  next->harness().type("JEFE\r");
  shell::releaseCancellationLock(next->s);
  EXPECT_EQ(next->harness().text(12, 22, 28), "  POR FAVOR LLAME AL GERENTE");
  EXPECT_FALSE(holdFile());
  EXPECT_EQ(lineCount(), 2u);
}

TEST_F(Hold, TheCancellationPasswordIsCheckedAgainstItsStoredHash) {
  ASSERT_TRUE(shell::savePassword(d.w.s.t.names(), shell::PasswordFile::Loteria, shell::StoredPassword::fromTyped("BORRAR")).ok);
  d.w.s.g.tipo_user = "GERENTE";
  d.enter("OTRA");
  d.press(Enter);  // the key "La clave no es correcta." waits for
  EXPECT_FALSE(d.cancel());  // ends before the ticket window
  EXPECT_EQ(d.w.harness().dump().find("Eliminar ticket"), std::string::npos);
  EXPECT_EQ(lineCount(), 2u);
  d.enter("borrar");
  d.enter(rt::expr::NTOS(ser, 0));
  d.press(Enter);
  d.press(Enter);
  d.press(Enter);  // the key "Ticket Eliminado" waits for
  EXPECT_FALSE(d.cancel());
  EXPECT_EQ(lineCount(), 0u);
}

}  // namespace
}  // namespace prizestest
