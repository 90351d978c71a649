// The activity-log printout: the date asked at the top row, then every record of that date from
// all terminals in four or five short condensed lines, each line one row below the head.
#include "settings/activityprint.h"

#include <string>

#include "dictionary/keys.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/forms/field.h"
#include "runtime/value/text.h"
#include "shell/activitylog.h"
#include "shell/printcodes.h"
#include "shell/printercheck.h"

namespace settings {
namespace {

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// Prints the records of `fec` from the current one on, in index order.
void print(shell::Session& s, rt::WorkArea& a, rt::Date fec) {
  rt::Printer& p = s.t.printer();
  const int mar = static_cast<int>(s.g.init_mar);
  auto line = [&](int col, const std::string& text) { s.t.say(p.row() + 1, col, text); };
  s.t.say(p.row(), 0, "\x0f");
  line(mar + 1, "\x0e" "FECHA : " + fec.dmy());
  for (; !a.eof() && a.field("FECHA_PROC").asDate() == fec; a.skip()) {
    const std::string desc = rt::padRight(a.field("DESCRIPCIO").asText(), 70);
    line(mar + 1, desc.substr(0, 35));
    if (!blank(desc.substr(35, 35))) line(mar + 1, desc.substr(35, 35));
    const double serial = a.field("SERIAL").asNumber();
    line(mar + 1, (serial > 0 ? rt::expr::NTOS(serial, 8) + ".." : std::string()) + a.field("HORA_PROC").asText() +
                      ".." + "Vend." + a.field("VENDEDOR").asText() + ".." + a.field("TIPO_USUAR").asText());
    line(mar + 1, std::string(35, '-'));
  }
  s.t.say(p.row() + static_cast<int>(s.g.init_sal), mar, shell::printcodes::kReset);
  line(mar, " ");
}

}  // namespace

void printActivityLog(shell::Session& s) {
  // The printout goes to the terminal's printer device, as its tickets do.
  const std::string port = rt::trim(s.g.init_pto);
  if (!port.empty() && !s.t.errors().run([&] { s.t.printer().setTarget(port); })) return;
  if (!shell::waitForPrinter(s)) return;
  if (!shell::openActivityLog(s)) return;
  rt::WorkArea& a = s.t.areas().current();
  rt::Value fec = rt::Value::date(s.t.clock().today());
  rt::forms::FormInput& forms = s.t.forms();
  forms.add(rt::forms::Field::over(0, 1, "FEC", fec));
  forms.read("ACCIONES");
  if (forms.lastExit() != rt::forms::Exit::Escape) {
    a.seek(dictionary::dateKey(fec.asDate()));
    rt::Printer& p = s.t.printer();
    p.selectPrinter(true);
    s.t.errors().run([&] { print(s, a, fec.asDate()); });
    s.t.errors().run([&] { p.close(); });
    p.selectPrinter(false);
  }
  s.t.areas().closeAll();
}

}  // namespace settings
