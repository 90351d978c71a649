// The paid tickets report: the date form, the prize rows paid on the date taken ticket by ticket
// (expired prizes closed without payment left out), and the printout with its figures struck
// twice.
#include "reports/paidtickets.h"

#include <cstdint>
#include <string>

#include "dictionary/keys.h"
#include "prizes/prizerecords.h"
#include "reports/reportprint.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/forms/forminput.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/indexedopen.h"
#include "shell/keyline.h"
#include "shell/printercheck.h"
#include "shell/screenscope.h"
#include "shell/ticketprinter.h"
#include "shell/windows.h"

namespace reports {
namespace {

using rt::Value;
using rt::forms::Exit;
using rt::forms::Field;

constexpr int kAreaPrizes = 1;

// Shared state between the steps: run opens GANADORE in the GANADOR4 order, and askDate leaves its
// current record on the first row really paid on the chosen day and sets day_. print then walks on
// from that record, so print must only follow a successful askDate.
class PaidTickets {
 public:
  explicit PaidTickets(shell::Session& s) : s_(s), scr_(s.t.screen()) {}

  void run() {
    shell::ventWindow(s_, 3, 20, 11, 60, "Listado de tickets pagados");
    scr_.write(6, 30, "Fecha :");
    s_.t.areas().select(kAreaPrizes);
    if (!shell::useIndexed(s_, "GANADORE", {"GANADOR4"})) return;
    if (!askDate()) return;
    rt::Printer& p = s_.t.printer();
    // The printer target is set inside errors().run, so an error raised by setting it ends the
    // screen before the printer is waited for.
    if (!s_.t.errors().run([&] { p.setTarget(s_.g.init_pto); })) return;
    if (!shell::waitForPrinter(s_)) return;
    print();
  }

 private:
  rt::WorkArea& prizes() { return s_.t.areas().area(kAreaPrizes); }

  // The current row is paid on the day (an expired prize closed unpaid never is).
  bool paidOn(rt::Date day) {
    rt::WorkArea& g = prizes();
    return !g.eof() && g.field("FECHA_PAGO").asDate() == day;
  }
  // From the current row, the first one really paid on the day; false when none is left.
  bool nextPaid(rt::Date day) {
    rt::WorkArea& g = prizes();
    while (paidOn(day) && prizes::closedExpired(g)) g.skip();
    // Expired prizes closed unpaid are skipped before the test, so a true result always leaves the
    // record on a row that counts.
    return paidOn(day);
  }

  bool askDate() {
    Value date = Value::date(s_.t.clock().today());
    shell::keyLine(s_, "Fecha de los pagos  [Enter] Imprime la lista  [Esc] Sale");
    for (;;) {
      rt::forms::FormInput& f = s_.t.forms();
      f.add(Field::over(6, 38, "FECHA", date));
      f.read("TICKPAGA");
      if (f.lastExit() == Exit::Escape) return false;
      const rt::Date day = date.asDate();
      // The seek puts the record on the first row of the day. nextPaid is still needed, because
      // that row may be an expired prize closed unpaid. An empty date is refused before any seek.
      if (!day.empty() && prizes().seek(Value::text(dictionary::paidDayKey(day))) && nextPaid(day)) break;
      // A date with no paid ticket beeps, shows the message and loops back to the form, which
      // opens again with the date as typed.
      s_.t.sound().tone(700, 1);
      const uint8_t attr = rt::firstPairAttr(s_.g.colrvent);
      scr_.write(8, 32, "No hay tickets", attr);
      scr_.write(9, 32, "pagados ...", attr);
      s_.t.sound().tone(1200, 0);
    }
    // day_ is set only once a day with at least one paid row has been found.
    day_ = date.asDate();
    return true;
  }

  void print() {
    rt::WorkArea& g = prizes();
    rt::Printer& p = s_.t.printer();
    shell::ticket::Output out(s_);
    out.device(true);
    p.setPosition(0, 0);
    LinePrinter lp(out, static_cast<int>(s_.g.init_mar));
    if (!shell::ticket::blank(s_.g.taquilla)) {
      lp.line(out.convert(s_.g.taquilla));
      lp.line(std::string(20, '='));
    }
    int count = 0;
    rt::Money total;
    // Each outer pass makes one ticket line. The inner loop adds up the run of adjacent paid rows
    // with the same SERIAL, for example rows of 10.00, 5.00 and 2.50 for one serial giving one
    // line of 17.50 and adding 1 to count.
    while (nextPaid(day_)) {
      const double serial = g.field("SERIAL").asNumber();
      const std::string time = g.field("HORA_PAGO").asText();
      const rt::Date issued = g.field("FECHA").asDate();
      rt::Money paid;
      // nextPaid is called again here so that expired rows inside a ticket's run are skipped
      // rather than ending it.
      while (nextPaid(day_) && g.field("SERIAL").asNumber() == serial) {
        paid += g.amount("MONTO_PAGA");
        g.skip();
      }
      ++count;
      total += paid;
      const std::string amount = shell::ticket::amountIn(paid, 12, 0);
      lp.line("N\xa7 " "\x0e" + rt::expr::NTOS(serial, 8));
      // Each figure is printed, then printed over by lp.over with spaces as wide as its label.
      // "Fecha pago :" is 12 characters, so only the date is struck twice.
      lp.line("Fecha pago :" + day_.dmy());
      lp.over(std::string(12, ' ') + day_.dmy());
      lp.line("Fecha Emis.:" + issued.dmy());
      lp.over(std::string(12, ' ') + issued.dmy());
      lp.line("Hora pago:" + time);
      lp.over(std::string(10, ' ') + time);
      lp.line("Monto : " + amount);
      lp.over(std::string(8, ' ') + amount);
      lp.line(std::string(20, '-'));
    }
    // Closing line: "No. " is 4 characters and " =Bs." is 5, which is why the overstrike pads with
    // 4 and then 5 spaces around the count.
    const std::string n = shell::ticket::numberIn(count, 3, 0);
    const std::string totalText = shell::ticket::amountIn(total, 8, 0);
    lp.line("No. " + n + " =Bs." + totalText);
    lp.over(std::string(4, ' ') + n + std::string(5, ' ') + totalText);
    // The footer is finished with the init_sal value, the output is closed, and the device is
    // switched back.
    lp.finish(static_cast<int>(s_.g.init_sal));
    out.close();
    out.device(false);
  }

  shell::Session& s_;
  rt::Screen& scr_;
  rt::Date day_;
};

}  // namespace

void printPaidTickets(shell::Session& s) {
  shell::runScreenClosingTables(s, [&] { PaidTickets(s).run(); });
}

}  // namespace reports
