// "Ticket ganadores" from the main menu through the start-up loop: the activity record is written
// before the report runs, the report prints, and the menu comes back.
#include <gtest/gtest.h>

#include "reports/register.h"
#include "shell/indexcheck.h"
#include "shell/indexedopen.h"
#include "tests/shell/startupfixture.h"

namespace {

using rt::Value;

TEST(WinningTicketsFromTheMainLoop, TheChoiceIsLoggedThenTheReportPrints) {
  startuptest::StartupFixture f;
  reports::registerReports(f.s.reg);
  shell::Session& s = f.s;
  f.buildIndexFiles({"LOTERIAS", "TIPOLOTE", "GANADOR2"});
  f.add("LOTERIAS", {"LOTERIAS"}, {{"LOTERIA", Value::text("TAC")}, {"NOMBRE", Value::text("TRIPLE TACHIRA")}});
  f.add("TIPOLOTE", {"TIPOLOTE"},
        {{"LOTERIA", Value::text("TAC")}, {"TIPO", Value::text("3")}, {"NO_DIGITOS", Value::number(3, 0)}});
  f.add("GANADORE", {"GANADOR2"},
        {{"FECHA", Value::date(f.h.clock().today())}, {"NO_LISTA", Value::text("2")}, {"SERIAL", Value::number(42, 0)},
         {"LOTERIA", Value::text("TAC")}, {"TIPO", Value::text("3")}, {"NUMERO", Value::number(7, 0)},
         {"SIGNO", Value::text(" ")}, {"JUGADO_POR", Value::number(1, 2)}, {"MONTO_PAGA", Value::number(600, 2)}});

  // When the report starts, the log already holds the choice.
  std::vector<std::string> logSeen;
  const shell::Procedure report = s.reg.procedures.at("TICK_GAN");
  s.reg.procedures["TICK_GAN"] = [&](shell::Session& session) {
    logSeen = f.descriptions();
    report(session);
  };
  // "L~istados", then down to "Ticket ganadores" (code 34).
  f.h.press({rt::key::Right, rt::key::Right, rt::key::Down, rt::key::Down, rt::key::Enter});
  f.h.press(rt::key::Enter);  // today's date
  f.h.type("TAC");
  // Back in the menu at "Ticket ganadores": "~Salir" and "Del Programa".
  f.h.press({rt::key::Left, rt::key::Left, rt::key::Left, rt::key::Enter});
  ASSERT_EQ(f.run({"3", "", "GERENTE"}), 0) << f.h.dump();

  EXPECT_EQ(logSeen, std::vector<std::string>{"3 TICKETS GANADORES"});
  const auto log = f.log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].descripcio, "3 TICKETS GANADORES");
  EXPECT_EQ(log[0].vendedor, "3");
  EXPECT_EQ(log[0].tipo, "GERENTE");
  EXPECT_EQ(log[0].fecha, f.h.clock().today());
  EXPECT_EQ(log[0].hora, "09:00:00AM");
  EXPECT_EQ(log[1].descripcio, "SALIDA DEL PROGRAMA");
  const std::string& printed = f.h.printed();
  EXPECT_NE(printed.find("  Ticket No. \r\n  \x0e" "00000042"), std::string::npos) << printed;
  EXPECT_NE(printed.find("007 x  1.00= 600.00"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Bs. \x0e 600.00"), std::string::npos) << printed;
}

}  // namespace
