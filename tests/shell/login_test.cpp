// The login by user type with the records it writes, and the hold of an interrupted ticket
// cancellation until the manager's password is typed.
#include <gtest/gtest.h>

#include <functional>

#include "runtime/keys/keys.h"
#include "shell/login.h"
#include "startupfixture.h"

namespace {

using startuptest::StartupFixture;
using shell::PasswordFile;

void deleteUserType(StartupFixture& f, const char* type) {
  rt::fs::Names names(f.h.dataDir());
  rt::WorkArea a(names);
  a.open("USUARIOS", rt::OpenMode::Exclusive);
  a.replaceWhere([&a, type] { return rt::trimRight(a.field("NOMBRE").asText()) == type; }, [&a] { a.markDeleted(); });
  a.close();
}

struct LoginCase {
  const char* name;
  std::string caja;
  std::string usuario;
  std::function<void(StartupFixture&)> prepare;
  std::string keys;  // typed before the keys that leave the menu
  std::string tipoUser;
  std::string noAcc1;
  std::vector<std::string> log;   // descriptions before "SALIDA DEL PROGRAMA"
  std::vector<std::string> tipos;  // their TIPO_USUAR
};

void PrintTo(const LoginCase& c, std::ostream* os) { *os << c.name; }

class Login : public ::testing::TestWithParam<LoginCase> {};

TEST_P(Login, SetsTheTypeItsListsAndTheLogRecords) {
  const LoginCase& c = GetParam();
  StartupFixture f;
  if (c.prepare) c.prepare(f);
  f.h.type(c.keys);
  ASSERT_EQ(f.runAndExit({c.caja, "", c.usuario}), 0) << f.h.dump();
  EXPECT_EQ(f.s.g.tipo_user, c.tipoUser);
  EXPECT_EQ(rt::trimRight(f.s.g.no_acc1), c.noAcc1);
  const auto log = f.log();
  ASSERT_EQ(log.size(), c.log.size() + 1);
  for (size_t i = 0; i < c.log.size(); ++i) {
    EXPECT_EQ(log[i].descripcio, c.log[i]) << i;
    EXPECT_EQ(log[i].tipo, c.tipos[i]) << i;
    EXPECT_EQ(log[i].vendedor, c.caja) << i;
    EXPECT_EQ(log[i].hora, "09:00:00AM") << i;
    EXPECT_EQ(log[i].fecha, rt::Date::fromYmd(2026, 1, 2)) << i;
    EXPECT_EQ(log[i].serial, 0) << i;
  }
  EXPECT_EQ(log.back().descripcio, "SALIDA DEL PROGRAMA");
  EXPECT_EQ(log.back().tipo, c.tipoUser);
}

auto managerPassword(const char* p) {
  return [p](StartupFixture& f) { f.savePassword(PasswordFile::Gerente, p); };
}

const LoginCase kLogins[] = {
    {"SellerByDefault", "1", "", nullptr, "", "VENDEDOR", "1,4,5,", {"1 ENTRADA A VENDEDOR"}, {"VENDEDOR"}},
    {"SellerWithoutTerminalId", "", "VENDEDOR", nullptr, "", "VENDEDOR", "1,4,5,", {" ENTRADA A VENDEDOR"},
     {"VENDEDOR"}},
    {"DescargaFoundNoRecord", "1", "DESCARGA", nullptr, "", "DESCARGA", "1,4,5,", {}, {}},
    {"ManagerFoundWithoutPassword", "1", "GERENTE", nullptr, "", "GERENTE", "", {}, {}},
    // The right password is taken the first time: the terminal id is typed ahead only for the menu.
    {"ManagerFoundTypesItsPassword", "1", "GERENTE", managerPassword("JEFE"), "jefe\r", "GERENTE", "",
     {"1 ENTRADA A GERENTE"}, {"GERENTE"}},
    // A wrong entry is logged without its text, said until a key, and the password asked again.
    {"ManagerWrongThenRightPassword", "1", "GERENTE", managerPassword("JEFE"), "\r\rjefe\r", "GERENTE", "",
     {"1 ENTRADA DE CLAVE INVALIDA", "1 ENTRADA A GERENTE"}, {"GERENTE", "GERENTE"}},
    {"SupervisorFoundTypesItsPassword", "", "SUPERVISOR",
     [](StartupFixture& f) { f.savePassword(PasswordFile::Supervisor, "sup"); }, "x\r\rSUP\r", "SUPERVISOR", "4,",
     {" ENTRADA DE CLAVE INVALIDA", " ENTRADA A SUPERVISOR"}, {"SUPERVISOR", "SUPERVISOR"}},
    {"SupervisorFoundWithoutPassword", "2", "SUPERVISOR", managerPassword("JEFE"), "", "SUPERVISOR", "4,", {}, {}},
    {"LowerCaseTypeBecomesManager", "", "vendedor", managerPassword("JEFE"), "jefe\r", "GERENTE", "",
     {" ENTRADA A GERENTE"}, {"GERENTE"}},
    {"UnknownTypeWithoutManagerPassword", "3", "CAJERO", nullptr, "", "GERENTE", "", {"3 ENTRADA A GERENTE"},
     {"GERENTE"}},
    {"UnknownTypeWithoutManagerRecord", "3", "CAJERO",
     [](StartupFixture& f) {
       deleteUserType(f, "GERENTE");
       f.savePassword(PasswordFile::Gerente, "JEFE");
     },
     "", "GERENTE", "", {}, {}},
    // A return-state file no longer lets the manager in without the password.
    {"ReturnStateFileStillAsksThePassword", "5", "X",
     [](StartupFixture& f) {
       f.savePassword(PasswordFile::Gerente, "JEFE");
       f.saveValues("LOTERIA.5", {{"OPCION", rt::Value::number(0)}});
     },
     "jefe\r", "GERENTE", "", {"5 ENTRADA A GERENTE"}, {"GERENTE"}},
    // Terminal 12: the id never begins the entry, even of a password that begins with it.
    {"TerminalIdIsNotTypedIntoThePassword", "12", "X", managerPassword("12AB"), "12ab\r", "GERENTE", "",
     {"12 ENTRADA A GERENTE"}, {"GERENTE"}},
};

INSTANTIATE_TEST_SUITE_P(Startup, Login, ::testing::ValuesIn(kLogins),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Login, WrongPasswordsAreNeverWrittenAnywhere) {
  StartupFixture f;
  f.savePassword(PasswordFile::Gerente, "JEFE");
  f.h.type("secreto\r\rjefe\r");  // the second Enter: the key the refusal waits for
  ASSERT_EQ(f.runAndExit({"", "", "GERENTE"}), 0);
  for (const auto& r : f.log()) EXPECT_EQ(r.descripcio.find("SECRETO"), std::string::npos) << r.descripcio;
  const std::string table = *rt::fs::readAll(rt::fs::Names(f.h.dataDir()), "ACCIONES.DBF");
  EXPECT_EQ(table.find("SECRETO"), std::string::npos);
  EXPECT_EQ(table.find("JEFE"), std::string::npos);
}

TEST(Login, PasswordWindowIsShownWhileTheEntryWaits) {
  StartupFixture f;
  f.savePassword(PasswordFile::Gerente, "JEFE");
  // No key: the entry waits, showing its window, its field empty and the cursor at its start,
  // also at a terminal with an id.
  EXPECT_EQ(f.run({"3", "", "GERENTE"}), -1);
  EXPECT_NE(f.h.text(8, 20, 41).find("Acceso"), std::string::npos) << f.h.dump();
  EXPECT_EQ(f.h.text(12, 27, 7), "Clave :");
  EXPECT_EQ(f.h.text(12, 35, 10), std::string(10, ' '));
  EXPECT_EQ(f.h.keys().cursorRow(), 12);
  EXPECT_EQ(f.h.keys().cursorCol(), 35);
}

// Esc or Ctrl-C at the manager's password ends the program, as the frame's "Esc" says: nobody
// logged in, the exit logged.
TEST(Login, EscOrCtrlCAtThePasswordEndsTheProgram) {
  for (const int key : {rt::key::Esc, rt::key::PgDn /* Ctrl-C */}) {
    StartupFixture f;
    f.savePassword(PasswordFile::Gerente, "JEFE");
    f.h.type("je");
    f.h.press(key);
    EXPECT_EQ(f.run({"3", "", "GERENTE"}), 0) << key;
    const auto log = f.log();
    ASSERT_EQ(log.size(), 1u) << key;
    EXPECT_EQ(log[0].descripcio, "SALIDA DEL PROGRAMA");
  }
}

// --- the hold of an interrupted cancellation ---------------------------------------------------

TEST(CancellationLock, HoldsTheWindowUntilTheManagerPassword) {
  StartupFixture f;
  f.savePassword(PasswordFile::Gerente, "JEFE");
  f.writeFile("BLOQUEO.MEM", "");
  EXPECT_THROW(shell::releaseCancellationLock(f.s), rt::term::KeysExhausted);
  EXPECT_EQ(f.h.text(12, 22, 28), "  POR FAVOR LLAME AL GERENTE");
  EXPECT_NE(f.h.rowText(10).find("E R R O R"), std::string::npos) << f.h.dump();
  EXPECT_TRUE(f.has("BLOQUEO.MEM"));
}

TEST(CancellationLock, ReleasedByTheManagerPasswordWithoutLogRecord) {
  StartupFixture f;
  f.savePassword(PasswordFile::Gerente, "JEFE");
  f.writeFile("BLOQUEO.MEM", "");
  // No terminal id is typed ahead yet at this point; each refusal waits for a key (Enter).
  f.h.type("\r\rotra\r\rjefe\r");
  ASSERT_EQ(f.runAndExit({"1", "", ""}), 0);
  EXPECT_FALSE(f.has("BLOQUEO.MEM"));
  EXPECT_EQ(f.descriptions(), (std::vector<std::string>{"1 ENTRADA A VENDEDOR", "SALIDA DEL PROGRAMA"}));
}

TEST(CancellationLock, WithoutManagerPasswordAnEmptyEntryOrEscReleasesIt) {
  for (int key : {rt::key::Enter, rt::key::Esc}) {
    StartupFixture f;
    f.writeFile("BLOQUEO.MEM", "");
    f.h.press(key);
    ASSERT_EQ(f.runAndExit({"1", "", ""}), 0);
    EXPECT_FALSE(f.has("BLOQUEO.MEM"));
  }
}

TEST(CancellationLock, NeedsTheIssuedListTable) {
  StartupFixture f;
  f.savePassword(PasswordFile::Gerente, "JEFE");
  f.writeFile("BLOQUEO.MEM", "");
  f.erase("ILISTAS.DBF");
  ASSERT_EQ(f.runAndExit({"1", "", ""}), 0);
  EXPECT_TRUE(f.has("BLOQUEO.MEM"));
}

}  // namespace
