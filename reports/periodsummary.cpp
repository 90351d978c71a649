// The period sales summary: the period form, the first date with day totals, the destination,
// and the summary written line by line with its amounts placed over the field before them.
#include "reports/periodsummary.h"

#include <array>
#include <string>

#include "dictionary/keys.h"
#include "reports/period.h"
#include "runtime/expr/printer_code.h"
#include "runtime/expr/variable_scope.h"
#include "runtime/forms/forminput.h"
#include "runtime/fs/fs.h"
#include "runtime/keys/keys.h"
#include "runtime/menus/lightbar.h"
#include "runtime/value/money.h"
#include "runtime/value/text.h"
#include "runtime/viewer/viewer.h"
#include "shell/screenview.h"
#include "shell/keyline.h"
#include "shell/indexedopen.h"
#include "shell/markup.h"
#include "shell/reportmarkup.h"
#include "shell/printercheck.h"
#include "shell/reportfiles.h"
#include "shell/screenscope.h"
#include "shell/timetexts.h"
#include "shell/windows.h"

namespace reports {
namespace {

using rt::Value;
using rt::forms::Exit;
using rt::forms::Field;

constexpr int kAreaLotteries = 1;
constexpr int kAreaTotals = 2;
// Raw control bytes: DC2 is written at the start of the header's first row and SI after its fifth.
constexpr char kDC2 = 18, kSI = 15;
// Width of a report line. It is used both as the viewer's width and as the number of arrow keys
// stuffed for Home and End.
constexpr int kReportWidth = 95;

// The five amounts of a lottery line, of a date and of the period.
struct Amounts {
  // Only indices 0, 2 and 3 are read from TOTALES. Commission is gross less net, and index 4 is
  // net less prizes.
  std::array<rt::Money, 5> v{};  // gross, commission, net, prizes, net less prizes
  void add(const Amounts& o) {
    for (size_t i = 0; i < v.size(); ++i) v[i] += o.v[i];
  }
};

// Print column and picture of each of the five amounts, in the order of v.
constexpr int kAmountCols[5] = {29, 41, 52, 64, 76};
constexpr const char* kAmountPictures[5] = {"999999,999.99", "99999,999.99", "999999,999.99", "999999,999.99",
                                            "999999,999.99"};

// Lotteries whose code begins with "N" or "Ñ" stay out of the date and period totals.
bool leftOut(const std::string& lottery) {
  return !lottery.empty() && (lottery[0] == 'N' || lottery[0] == '\xa5');
}

class PeriodSummary {
 public:
  explicit PeriodSummary(shell::Session& s)
      : s_(s), scr_(s.t.screen()), functions_(rt::expr::Functions::standard()), scope_(s.t.variables()) {}

  void run() {
    shell::ventWindow(s_, 8, 20, 15, 60, "Resumen de ventas");
    scr_.write(11, 22, "Periodo del :           al:");
    // TOTALES exists only where the agency keeps day totals; without it there is nothing to sum.
    if (!rt::fs::exists(s_.t.names(), "TOTALES.DBF")) return;
    s_.t.areas().select(kAreaLotteries);
    if (!shell::useIndexed(s_, "LOTERIAS", {"LOTERIAS"})) return;
    s_.t.areas().select(kAreaTotals);
    if (!shell::useIndexed(s_, "TOTALES", {"TOTALES"})) return;
    // findFirstDate leaves TOTALES on the first record of the first date in the period that has
    // day totals, and writeReport starts reading there. A period with no day totals ends the
    // screen before any destination is asked.
    if (!askPeriod() || !findFirstDate()) return;
    const int where = askDestination();
    if (where == 0) return;
    std::string file;
    rt::Printer& p = s_.t.printer();
    if (where == 2) {
      if (!s_.t.errors().run([&] { p.setTarget(s_.g.init_pto); })) return;
      if (!shell::waitForPrinter(s_)) return;
    } else {
      // On screen, the report goes to a new numbered LISTA.TXT file, which is shown in the viewer
      // and erased afterwards.
      const auto name = shell::createNumberedFile(s_.t.names(), "LISTA", "TXT");
      if (!name) return;
      file = *name;
      if (!s_.t.errors().run([&] { p.setTarget(file); })) return;
    }
    p.setPosition(0, 0);
    p.selectPrinter(true);
    // The printer's setup codes are sent only when printing on paper.
    if (where == 2) {
      at(0, 0, code(s_.g.init_l01));
      at(0, 0, code(s_.g.init_l02));
    }
    writeReport();
    // Eject, close and restoring the default target each run under their own error guard, so a
    // failure in one still lets the later ones run.
    s_.t.errors().run([&] { p.eject(); });
    s_.t.errors().run([&] { p.close(); });
    p.selectPrinter(false);
    s_.t.errors().run([&] { p.setTarget(s_.g.init_pto); });
    if (where == 1) {
      const auto text = rt::fs::readAll(s_.t.names(), file);
      if (text) {
        shell::keyLine(s_, "[\x18\x19 PgUp PgDn] Mover  [\x1b\x1a Home End] Desplaza  [Esc] Sale");
        rt::viewer::Viewer viewer(scr_, s_.t.keyboard());
        // Printer codes are stripped before viewing. The handler makes Home and End scroll to the
        // line's edges.
        viewer.run(shell::withoutPrinterCodes(*text), 0, 0, scr_.maxRow() - 1, 79, kReportWidth, [this] { jumpSummaryToLineEnds(s_); });
      }
      rt::fs::erase(s_.t.names(), file);
    }
  }

 private:
  rt::WorkArea& totals() { return s_.t.areas().area(kAreaTotals); }

  bool askPeriod() {
    // Both dates start empty. The form repeats until periodAccepted accepts them or Esc is
    // pressed.
    Value desde = Value::date({});
    Value hasta = Value::date({});
    for (;;) {
      rt::forms::FormInput& f = s_.t.forms();
      f.add(Field::over(11, 36, "DESDE", desde));
      f.add(Field::over(11, 50, "HASTA", hasta));
      shell::keyLine(s_, "Periodo: desde y hasta (dd/mm/aaaa)  [Enter] Sigue  [Esc] Sale");
      f.read("RES_VENT");
      if (f.lastExit() == Exit::Escape) return false;
      if (periodAccepted(desde.asDate(), hasta.asDate())) break;
    }
    desde_ = desde.asDate();
    hasta_ = hasta.asDate();
    return true;
  }

  bool findFirstDate() {
    for (rt::Date day = desde_; day <= hasta_; day = day.plusDays(1))
      if (totals().seek(Value::text(dictionary::dayTotalKey(day)))) return true;
    return false;
  }

  // 1 for the screen, 2 for the printer, 0 for Esc.
  int askDestination() {
    rt::menus::LightBar bar(scr_, s_.t.keyboard());
    bar.add(13, 29, " Pantalla ");
    bar.add(13, 41, " Impresora ");
    shell::keyLine(s_, "[\x1b\x1a] Mover  [Enter] Elige  [Esc] Sale");
    return bar.choose(1, "RES_VENT");
  }

  // Gives an empty string when the code text raises an error, and at() writes nothing for empty
  // text.
  std::string code(const std::string& text) {
    std::string bytes;
    s_.t.errors().run([&] { bytes = rt::expr::printerCodeBytes(text, functions_, scope_); });
    return bytes;
  }
  std::string convert(const std::string& text) { return shell::markedText(s_, text, functions_, scope_); }
  void at(int row, int col, const std::string& text) {
    if (text.empty()) return;
    rt::Printer& p = s_.t.printer();
    s_.t.errors().run([&] { p.say(row, col, text); });
  }
  void amounts(int row, const Amounts& a) {
    for (size_t i = 0; i < a.v.size(); ++i) at(row, kAmountCols[i], a.v[i].picture(kAmountPictures[i]));
  }

  void writeHeader() {
    at(0, 0, std::string(1, kDC2));
    at(0, 1, convert(s_.g.nom1));
    at(1, 1, convert(s_.g.nom2));
    at(2, 32, "RESUMEN DE VENTAS");
    at(3, 25, "PERIODO DEL : " + desde_.dmy() + " AL : " + hasta_.dmy());
    at(4, 1, convert(s_.g.taquilla));
    at(4, 0, std::string(1, kSI));
    at(6, 1, std::string(90, '='));
    at(7, 1, "    FECHA    |    LOTERIA    |VENTA BRUTA|   PORC.  |VENTA NETA |  PREMIOS  |TOTAL VENTA|");
    at(8, 1, std::string(90, '='));
  }

  // The name from column 16, a blank after the date: 14 characters up to the first amount.
  std::string lotteryName(const std::string& lottery) {
    rt::WorkArea& l = s_.t.areas().area(kAreaLotteries);
    // A lottery without a LOTERIAS record prints 14 blanks. A long name is cut to 14 characters so
    // that it never reaches the first amount at column 29.
    if (!l.seek(Value::text(dictionary::lotteryKey(lottery)))) return std::string(14, ' ');
    return rt::padRight(l.field("NOMBRE").asText(), 14).substr(0, 14);
  }

  void writeReport() {
    rt::WorkArea& t = totals();
    Amounts period;
    int row = 9;
    writeHeader();
    // Three nested walks over TOTALES in its index order: date, then lottery within the date, then
    // the lottery's records. Each inner loop stops at the first record of another date or lottery.
    while (!t.eof() && t.field("FECHA").asDate() <= hasta_) {
      const rt::Date date = t.field("FECHA").asDate();
      at(row, 1, shell::spanishWeekday(date).substr(0, 3) + "," + date.dmy());
      Amounts day;
      while (!t.eof() && t.field("FECHA").asDate() == date) {
        const std::string lottery = t.field("LOTERIA").asText();
        at(row, 16, lotteryName(lottery));
        Amounts line;
        while (!t.eof() && t.field("FECHA").asDate() == date && t.field("LOTERIA").asText() == lottery) {
          const rt::Money gross = t.amount("VENTA_BRUT");
          const rt::Money net = t.amount("VENTA_NETA");
          line.v[0] += gross;
          // Commission comes out as gross less net. For example, gross 1,000.00, net 850.00 and
          // prizes 300.00 give commission 150.00 and, after the loop, total 550.00.
          line.v[1] += gross - net;
          line.v[2] += net;
          line.v[3] += t.amount("PREMIOS");
          t.skip();
        }
        line.v[4] = line.v[2] - line.v[3];
        amounts(row, line);
        ++row;
        at(row, 0, " ");
        // A left-out lottery is still printed, but it adds nothing to the date's sum and so
        // nothing to the period's.
        if (!leftOut(lottery)) day.add(line);
      }
      // The period adds up the date sums, so left-out lotteries stay out of it too.
      period.add(day);
      // After the last lottery, row already points at the line below it. The dash rule goes there,
      // the date's sums on the next row, and a full rule below them.
      at(row, 30, std::string(60, '-'));
      amounts(++row, day);
      at(++row, 1, std::string(90, '-'));
      ++row;
    }
    // Period totals are printed under the last date's rule, with no label.
    amounts(row, period);
    at(++row, 1, std::string(90, '-'));
  }

  shell::Session& s_;
  rt::Screen& scr_;
  rt::expr::Functions functions_;
  rt::expr::VariableScope scope_;
  rt::Date desde_;
  rt::Date hasta_;
};

}  // namespace

void jumpSummaryToLineEnds(shell::Session& s) {
  rt::Keyboard& kb = s.t.keyboard();
  const int key = kb.lastKey();
  // Any other key is left to the viewer unchanged.
  if (key != rt::key::Home && key != rt::key::End) return;
  // The viewer scrolls by the keys it reads after this handler: one arrow per column of the report.
  for (int i = 0; i < kReportWidth; ++i) kb.stuff(key == rt::key::Home ? rt::key::Left : rt::key::Right);
}

void reportPeriodSummary(shell::Session& s) {
  // The screen runs inside runScreenClosingTables, which handles the tables the summary leaves
  // open.
  shell::runScreenClosingTables(s, [&] { PeriodSummary(s).run(); });
}

}  // namespace reports
