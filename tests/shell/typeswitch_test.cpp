// The user-type switch keys of the main menu: passwords, the USUARIOS lists of the new type, the
// refusal of a type without a record, and the activity-log records (never the typed text).
#include "shell/typeswitch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menufixture.h"
#include "runtime/term/headless.h"
#include "runtime/value/text.h"
#include "shell/mainmenu.h"
#include "shell/menuengine.h"

namespace {

using menutest::LogLine;
using menutest::MenuFixture;
using menutest::Snapshot;
namespace key = rt::key;

// Opens the first drop-down, presses `keys` there and returns the engine's result.
int inMenu(MenuFixture& f, const std::vector<int>& keys) {
  f.h.press(key::Enter);
  for (int k : keys) f.h.press(k);
  f.s.t.screen().setColour(f.s.g.colmenup);
  int code = shell::runPullDownMenu(f.s, shell::mainMenuLists(f.s), 0);
  EXPECT_EQ(f.h.keys().scriptLeft(), 0u);
  return code;
}

std::vector<int> typed(const std::string& text) { return {text.begin(), text.end()}; }
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A password as an older installation stored it: each byte b of the 10-character text as 255 - b.
shell::StoredPassword oldForm(const std::string& text) {
  std::string stored = rt::padRight(text, 10);
  for (char& c : stored) c = static_cast<char>(255 - static_cast<unsigned char>(c));
  return shell::StoredPassword::fromStored(stored);
}

void becomeSeller(MenuFixture& f) {
  f.s.g.tipo_user = "VENDEDOR";
  f.s.g.no_acc1 = "1,4,5,";
  f.s.g.no_acc2 = "24,";
}

TEST(TypeSwitch, ManagerWithoutPassword) {
  MenuFixture f;
  becomeSeller(f);
  EXPECT_EQ(inMenu(f, {key::AltG}), shell::kTypeSwitched);
  EXPECT_EQ(f.s.g.tipo_user, "GERENTE");
  EXPECT_EQ(rt::trim(f.s.g.no_acc1), "");
  EXPECT_EQ(rt::trim(f.s.g.no_acc2), "");
  std::vector<LogLine> log = f.log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(rt::trim(log[0].descripcio), "ENTRADA A GERENTE");
  EXPECT_EQ(rt::trim(log[0].tipo), "VENDEDOR");  // the type before the switch
  EXPECT_EQ(rt::trim(log[0].vendedor), "1");
  EXPECT_EQ(log[0].hora, "09:00:00AM");
  EXPECT_EQ(log[0].fecha, f.h.clock().today());
  for (int a = 1; a <= 3; ++a) EXPECT_FALSE(f.s.t.areas().area(a).isOpen()) << a;
}

TEST(TypeSwitch, ManagerPasswordTypedRight) {
  MenuFixture f;
  becomeSeller(f);
  ASSERT_TRUE(shell::savePassword(f.s.t.names(), shell::PasswordFile::Gerente, shell::StoredPassword::fromTyped("clave")).ok);
  EXPECT_EQ(inMenu(f, std::vector<int>{key::AltG} + typed("Clave") + std::vector<int>{key::Enter}),
            shell::kTypeSwitched);
  EXPECT_EQ(f.s.g.tipo_user, "GERENTE");
  std::vector<LogLine> log = f.log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(rt::trim(log[0].descripcio), "ENTRADA A GERENTE");
  // The prompt is gone: the drop-down is on the screen again.
  EXPECT_EQ(f.h.rowText(8).find("Acceso"), std::string::npos);
  EXPECT_EQ(f.h.rowText(12).find("Clave"), std::string::npos);
  EXPECT_EQ(f.h.text(3, 2, 14), "Vender Loter\xa1" "a");  // "Ventas" is the seller's first entry
}

TEST(TypeSwitch, WrongPasswordIsLoggedWithoutTheText) {
  MenuFixture f;
  becomeSeller(f);
  f.snapshotsOnF9();
  ASSERT_TRUE(shell::savePassword(f.s.t.names(), shell::PasswordFile::Gerente, oldForm("CLAVE")).ok);
  // The seller's bar starts at "Ventas"; "Calcular premios" is blocked, so the third Down
  // reaches "Pagar al ganador".
  const std::vector<int> keys = std::vector<int>{key::Down, key::Down, key::Down, key::AltG} + typed("secreto") +
                                std::vector<int>{key::Enter, key::Space, key::F9, key::Enter};  // Space: the refusal's key
  for (int k : keys) f.h.press(k);
  f.s.t.screen().setColour(f.s.g.colmenup);
  // The same drop-down and item remain, and the choice goes on.
  EXPECT_EQ(shell::runPullDownMenu(f.s, shell::mainMenuLists(f.s), 0), 25);
  EXPECT_EQ(f.s.g.tipo_user, "VENDEDOR");
  EXPECT_EQ(f.s.g.no_acc1, "1,4,5,");
  std::vector<LogLine> log = f.log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(rt::trim(log[0].descripcio), "ENTRADA DE CLAVE INVALIDA");
  EXPECT_EQ(rt::trim(log[0].tipo), "VENDEDOR");
  // Nothing of the prompt or of what was typed is on the screen.
  const Snapshot& sn = f.shots.at(0);
  for (const std::string& row : sn.rows) {
    EXPECT_EQ(row.find("SECRETO"), std::string::npos);
    EXPECT_EQ(row.find("Acceso"), std::string::npos);
    EXPECT_EQ(row.find("Clave"), std::string::npos);
  }
  EXPECT_EQ(sn.text(6, 2, 16), "Pagar al ganador");
  EXPECT_EQ(sn.attr(6, 2), menutest::attrOf("W+*/R"));
}

TEST(TypeSwitch, SupervisorWithAndWithoutRecord) {
  {
    MenuFixture f;
    becomeSeller(f);
    EXPECT_EQ(inMenu(f, {key::AltS}), shell::kTypeSwitched);
    EXPECT_EQ(f.s.g.tipo_user, "SUPERVISOR");
    EXPECT_EQ(rt::trim(f.s.g.no_acc1), "4,");
    EXPECT_EQ(rt::trim(f.log().at(0).descripcio), "ENTRADA A SUPERVISOR");
  }
  {
    MenuFixture f;
    f.empty("USUARIOS", "NOMBRE");
    f.append("USUARIOS", {{"NOMBRE", rt::Value::text("VENDEDOR")}, {"NO_ACCESO1", rt::Value::text("1,")}});
    becomeSeller(f);
    EXPECT_EQ(inMenu(f, {key::AltS}), shell::kTypeSwitched);
    EXPECT_EQ(f.s.g.tipo_user, "VENDEDOR");
    EXPECT_EQ(f.s.g.no_acc1, "1,4,5,");
    std::vector<LogLine> log = f.log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(rt::trim(log[0].descripcio), "ENTRADA A SUPERVISOR");
  }
}

TEST(TypeSwitch, SupervisorEscapedKeepsTheTypeAndLogsNothing) {
  MenuFixture f;
  becomeSeller(f);
  ASSERT_TRUE(shell::savePassword(f.s.t.names(), shell::PasswordFile::Supervisor, oldForm("SUPER")).ok);
  // Esc leaves the entry: no password was given, so none was wrong.
  const std::vector<int> keys =
      std::vector<int>{key::Enter, key::AltS} + typed("SUP") + std::vector<int>{key::Esc, key::Enter};
  for (int k : keys) f.h.press(k);
  f.s.t.screen().setColour(f.s.g.colmenup);
  EXPECT_EQ(shell::runPullDownMenu(f.s, shell::mainMenuLists(f.s), 0), 21);
  EXPECT_EQ(f.s.g.tipo_user, "VENDEDOR");
  EXPECT_TRUE(f.log().empty());
}

// The password window says its keys; a wrong password is said until a key.
TEST(TypeSwitch, WrongPasswordIsSaidUntilAKey) {
  MenuFixture f;
  becomeSeller(f);
  ASSERT_TRUE(shell::savePassword(f.s.t.names(), shell::PasswordFile::Supervisor, oldForm("SUPER")).ok);
  for (int k : std::vector<int>{key::Enter, key::AltS} + typed("SUP")) f.h.press(k);
  f.h.press(key::Enter);
  f.s.t.screen().setColour(f.s.g.colmenup);
  EXPECT_THROW(shell::runPullDownMenu(f.s, shell::mainMenuLists(f.s), 0), rt::term::KeysExhausted);
  EXPECT_NE(f.h.dump().find("La clave no es correcta."), std::string::npos) << f.h.dump();
  EXPECT_EQ(f.s.g.tipo_user, "VENDEDOR");
}

TEST(TypeSwitch, SellerAndDescargaWithoutPasswordOrLog) {
  struct Case {
    int key;
    const char* type;
  };
  for (const Case& c : {Case{key::AltV, "VENDEDOR"}, Case{key::AltT, "DESCARGA"}}) {
    MenuFixture f;
    ASSERT_TRUE(shell::savePassword(f.s.t.names(), shell::PasswordFile::Gerente, oldForm("CLAVE")).ok);
    EXPECT_EQ(inMenu(f, {c.key}), shell::kTypeSwitched);
    EXPECT_EQ(f.s.g.tipo_user, c.type);
    EXPECT_EQ(f.s.g.no_acc1.substr(0, 6), "1,4,5,");
    EXPECT_TRUE(f.log().empty());
  }
}

TEST(TypeSwitch, TypeWithoutRecordIsRefused) {
  for (int k : {key::AltV, key::AltT}) {
    MenuFixture f;
    f.empty("USUARIOS", "NOMBRE");
    f.s.g.no_acc1 = "3,";
    EXPECT_EQ(inMenu(f, {k}), shell::kTypeSwitched);
    EXPECT_EQ(f.s.g.tipo_user, "GERENTE");
    EXPECT_EQ(f.s.g.no_acc1, "3,");
    EXPECT_TRUE(f.log().empty());
  }
}

TEST(TypeSwitch, KeysOnTheBarAloneOnlyOpenTheDropDown) {
  MenuFixture f;
  becomeSeller(f);
  f.h.press({key::AltG, key::Enter});
  f.s.t.screen().setColour(f.s.g.colmenup);
  EXPECT_EQ(shell::runPullDownMenu(f.s, shell::mainMenuLists(f.s), 0), 21);
  EXPECT_EQ(f.h.keys().scriptLeft(), 0u);
  EXPECT_EQ(f.s.g.tipo_user, "VENDEDOR");
  EXPECT_TRUE(f.log().empty());
}

// A switch followed by the main menu's rebuild: what the seller's lists hid shows again.
TEST(TypeSwitch, SwitchBackShowsWhatWasHidden) {
  MenuFixture f;
  becomeSeller(f);
  EXPECT_FALSE(shell::mainMenuLists(f.s).bar[0].enabled);
  EXPECT_EQ(inMenu(f, {key::AltG}), shell::kTypeSwitched);
  shell::PullDownMenu m = shell::mainMenuLists(f.s);
  EXPECT_TRUE(m.bar[0].enabled);
  EXPECT_TRUE(m.dropDowns[1][3].enabled);
  EXPECT_EQ(inMenu(f, {key::AltV}), shell::kTypeSwitched);
  m = shell::mainMenuLists(f.s);
  EXPECT_FALSE(m.bar[0].enabled);
  EXPECT_FALSE(m.dropDowns[1][3].enabled);
}

}  // namespace
