// The activity-log printout: the records of the chosen date from every terminal in condensed
// lines, the long descriptions on two lines, the serial only when above 0, the reset and the
// feed, Esc on the date and the printer left unready.
#include "settings/activityprint.h"

#include <gtest/gtest.h>

#include "runtime/keys/keys.h"
#include "tests/settings/fixture.h"

namespace {

namespace key = rt::key;
using settingstest::Fixture;

rt::Value txt(const std::string& s) { return rt::Value::text(s); }

class Printout : public ::testing::Test {
 protected:
  Printout() {
    f.s.g.init_mar = 2;
    f.s.g.init_sal = 3;
    f.s.g.init_pto = "LPT1";
    entry("ENTRADA DE GERENTE", 0, "08:00:00AM", f.s.t.clock().today().plusDays(-1), "1", "GERENTE");
    entry("1 TICKETS GANADORES", 0, "09:10:00AM", f.s.t.clock().today(), "1", "GERENTE");
    entry("CAMBIO DE HORA 09:00:00AM POR 02:30:00PM PROXIMO TICKET : 00000042", 0, "09:20:00AM",
          f.s.t.clock().today(), "2", "SUPERVISOR");
    entry("CORTE DE LUZ", 17, "09:30:00AM", f.s.t.clock().today(), "3", "VENDEDOR");
  }
  void entry(const std::string& d, double serial, const std::string& hora, rt::Date fecha, const std::string& ven,
             const std::string& tipo) {
    f.add("ACCIONES", {"ACCIONES"},
          {{"DESCRIPCIO", txt(d)}, {"SERIAL", rt::Value::number(serial)}, {"HORA_PROC", txt(hora)},
           {"FECHA_PROC", rt::Value::date(fecha)}, {"VENDEDOR", txt(ven)}, {"TIPO_USUAR", txt(tipo)}});
  }
  // One printed row below the last one, at column init_mar + 1.
  static std::string row(const std::string& text) { return "\r\n   " + text; }
  Fixture f{{}, true};
};

TEST_F(Printout, RecordsOfTheDateFromEveryTerminal) {
  f.h.press(key::Enter);
  ASSERT_TRUE(f.run(settings::printActivityLog));
  std::string want = "\x0f";
  want += row("\x0e" "FECHA : 02/01/2026");
  want += row("1 TICKETS GANADORES                ");
  want += row("09:10:00AM..Vend.1  ..GERENTE   ");
  want += row(std::string(35, '-'));
  want += row("CAMBIO DE HORA 09:00:00AM POR 02:30");
  want += row(":00PM PROXIMO TICKET : 00000042    ");
  want += row("09:20:00AM..Vend.2  ..SUPERVISOR");
  want += row(std::string(35, '-'));
  want += row("CORTE DE LUZ                       ");
  want += row("00000017..09:30:00AM..Vend.3  ..VENDEDOR  ");
  want += row(std::string(35, '-'));
  want += "\r\n\r\n\r\n  \x1b@";
  want += "\r\n   ";  // the last line: one blank at init_mar
  EXPECT_EQ(f.h.printed(), want);
}

TEST_F(Printout, ADateWithoutRecordsPrintsOnlyTheFrame) {
  f.h.type("01/01/2020");
  f.h.press(key::Enter);
  ASSERT_TRUE(f.run(settings::printActivityLog));
  EXPECT_EQ(f.h.printed(), "\x0f" + row("\x0e" "FECHA : 01/01/2020") + "\r\n\r\n\r\n  \x1b@\r\n   ");
}

TEST_F(Printout, EscOnTheDatePrintsNothing) {
  f.h.press(key::Esc);
  ASSERT_TRUE(f.run(settings::printActivityLog));
  EXPECT_EQ(f.h.printed(), "");
}

TEST(PrintoutUnready, EscInThePrinterCheckAsksNoDate) {
  rt::testing::HarnessOptions o;
  o.printerReady = false;
  Fixture f(o, true);
  f.h.press(key::Esc);
  ASSERT_TRUE(f.run(settings::printActivityLog));
  EXPECT_NE(f.h.shownRowText(12).find("La Impresora esta desactivada"), std::string::npos) << f.h.dump();
  EXPECT_EQ(f.h.printed(), "");
}

}  // namespace
