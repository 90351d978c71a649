// The winning tickets report: the date and lottery form, then one block per ticket of the date
// with prizes in the lottery, read from GANADORE through GANADOR2, on the ticket printer.
#include "reports/winningtickets.h"

#include <cstdint>
#include <string>

#include "dictionary/keys.h"
#include "dictionary/lotterycode.h"
#include "prizes/drawrecords.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/forms/forminput.h"
#include "runtime/value/money.h"
#include "runtime/value/text.h"
#include "shell/beeps.h"
#include "shell/indexedopen.h"
#include "shell/keyline.h"
#include "shell/printcodes.h"
#include "shell/printercheck.h"
#include "shell/screenscope.h"
#include "shell/ticketprinter.h"
#include "shell/windows.h"

namespace reports {
namespace {

using rt::Value;
using rt::forms::Exit;
using rt::forms::Field;

// The three work area numbers are shared by run(), prizes(), lotteryName() and digits(). Each
// helper reaches its table by number, so the three opens in run() must come before any of them.
constexpr int kAreaLotteries = 1;
constexpr int kAreaModes = 2;
constexpr int kAreaPrizes = 3;
using namespace shell::printcodes;

class WinningTickets {
 public:
  explicit WinningTickets(shell::Session& s) : s_(s), scr_(s.t.screen()), out_(s) {}

  // The steps run in a fixed order. The tables are opened, the date is asked and sought in
  // GANADORE, then the lottery is asked, and the printer is tested last. A date with no prize
  // records therefore never reaches the lottery question or the printer.
  void run() {
    shell::ventWindow(s_, 10, 20, 14, 60, "Tickets Ganadores");
    // Read-only: shared whatever open mode another screen left behind.
    rt::WorkAreas& areas = s_.t.areas();
    areas.select(kAreaLotteries);
    if (!shell::useIndexed(s_, "LOTERIAS", {"LOTERIAS"})) return;
    areas.select(kAreaModes);
    if (!shell::useIndexed(s_, "TIPOLOTE", {"TIPOLOTE"})) return;
    areas.select(kAreaPrizes);
    if (!shell::useIndexed(s_, "GANADORE", {"GANADOR2"})) return;
    scr_.write(13, 22, "         Loteria :");
    scr_.write(12, 22, "Fecha del Sorteo :");
    if (!askDate()) return;
    // A successful seek leaves the prize area on the first record of the date, and print() starts
    // from there. askLottery() moves only the lotteries area, so that position is still in place
    // when printing begins.
    if (!prizes().seek(Value::text(prizes::prizeDateKey(date_)))) {
      areas.closeAll();
      shell::openWindow(s_, 10, 20, 12, 60, {}, {}, s_.g.colvauxi, s_.g.coltitle, s_.g.colvauxi);
      scr_.write(11, 22, "No se proceso ganadores en esta fecha");
      s_.t.keyboard().wait(3);
      return;
    }
    if (!askLottery()) return;
    // The report goes to the terminal's configured printer, tested first.
    rt::Printer& p = s_.t.printer();
    // setTarget() runs under the error handler, so a failure to reach init_pto ends the report
    // instead of raising an error. waitForPrinter() must then report the printer ready before
    // anything is printed.
    if (!s_.t.errors().run([&] { p.setTarget(s_.g.init_pto); }) || !shell::waitForPrinter(s_)) return;
    print();
  }

 private:
  rt::WorkArea& prizes() { return s_.t.areas().area(kAreaPrizes); }

  // The date defaults to today. The form writes into fec, which is read only when the form ends
  // without Escape.
  bool askDate() {
    Value fec = Value::date(s_.t.clock().today());
    shell::keyLine(s_, "Fecha del sorteo (completa pasa sola)  [Enter] Sigue  [Esc] Sale");
    rt::forms::FormInput& f = s_.t.forms();
    f.add(Field::over(12, 41, "FEC", fec));
    f.read("TICK_GAN");
    if (f.lastExit() == Exit::Escape) return false;
    date_ = fec.asDate();
    return true;
  }

  // This loops until the typed code has a LOTERIAS record. Each miss beeps and explains on the
  // why-line, and the typed code stays in the field to be corrected. lottery_ keeps the code
  // through lotteryCode(), the same form ofLottery() compares.
  bool askLottery() {
    Value code = Value::text("   ");
    rt::WorkArea& lotteries = s_.t.areas().area(kAreaLotteries);
    shell::keyLine(s_, "C\xa2" "digo de la loter\xa1" "a (completo, imprime sus ganadores)  [Esc] Sale");
    for (;;) {
      rt::forms::FormInput& f = s_.t.forms();
      f.add(Field::over(13, 41, "LOTERIA", code, "!!!"));
      f.read("TICK_GAN");
      if (f.lastExit() == Exit::Escape) return false;
      if (lotteries.seek(Value::text(dictionary::lotteryKey(code.asText())))) break;
      shell::doubleBeep(s_, 1);
      shell::whyLine(s_, "No existe la loter\xa1" "a " + rt::trimRight(code.asText()) + ": escriba otro c\xa2" "digo",
                     false);
    }
    lottery_ = dictionary::lotteryCode(code.asText());
    return true;
  }

  // Both sides go through lotteryCode(), so the comparison is between codes in the same form.
  // ofDate() tests eof first, so a read past the last record never matches the date.
  bool ofLottery(rt::WorkArea& g) const { return dictionary::lotteryCode(g.field("LOTERIA").asText()) == lottery_; }
  bool ofDate(rt::WorkArea& g) const { return !g.eof() && g.field("FECHA").asDate() == date_; }

  // Three nested loops run here. The outer one walks the date's records, skipping other lotteries.
  // The middle one holds one serial, and the inner one prints consecutive prizes of the lottery
  // and serial, summing MONTO_PAGA. The grouping needs the area's order to keep a ticket's records
  // adjacent. Example: serial 7 with records of lotteries A, B, A prints A's name twice, two prize
  // runs, and one total.
  void print() {
    margin_ = static_cast<int>(s_.g.init_mar);
    out_.device(true);
    rt::WorkArea& g = prizes();
    while (ofDate(g)) {
      if (!ofLottery(g)) {
        g.skip();
        continue;
      }
      const double serial = g.field("SERIAL").asNumber();
      printHead(serial);
      rt::Money total;
      while (ofDate(g) && g.field("SERIAL").asNumber() == serial) {
        if (!ofLottery(g)) {
          g.skip();
          continue;
        }
        out_.next(margin_, rt::trim(lotteryName()));
        while (ofDate(g) && ofLottery(g) && g.field("SERIAL").asNumber() == serial) {
          printPrize(g);
          total += g.amount("MONTO_PAGA");
          g.skip();
        }
      }
      printClose(total);
    }
    // After the last ticket the paper advances init_sal rows. The printer is then reset with
    // kReset, the output is closed and the device switched back before the tables close.
    const int row = out_.row() + static_cast<int>(s_.g.init_sal);
    out_.at(row, 1, " ");
    out_.at(row, 1, kReset);
    out_.close();
    out_.device(false);
    s_.t.areas().closeAll();
  }

  // The lottery is sought again for each run of prizes. A code without a LOTERIAS record prints an
  // empty name.
  std::string lotteryName() {
    rt::WorkArea& l = s_.t.areas().area(kAreaLotteries);
    return l.seek(Value::text(dictionary::lotteryKey(lottery_))) ? l.field("NOMBRE").asText() : std::string();
  }

  // NO_DIGITOS of the prize's lottery and mode; 0 (the number unpadded) without a TIPOLOTE record.
  int digits(rt::WorkArea& g) {
    rt::WorkArea& modes = s_.t.areas().area(kAreaModes);
    if (!modes.seek(Value::text(dictionary::modeKey(lottery_, g.field("TIPO").asText())))) return 0;
    return static_cast<int>(modes.field("NO_DIGITOS").asNumber());
  }

  // "Ticket No." goes at the current row, the eight-place serial on the next row, and the date two
  // rows below that. Both the serial and the date are preceded by the kSO print code.
  void printHead(double serial) {
    const int row = out_.row();
    out_.at(row, 0, " ");
    out_.at(row, margin_, "Ticket No. ");
    out_.next(margin_, std::string(kSO) + rt::expr::NTOS(serial, 8));
    out_.at(out_.row() + 2, margin_, std::string(kSO) + date_.dmy());
  }

  // Each prize takes one line: the number is padded to its mode's digits, "x" goes at margin + 4
  // and the stake at margin + 5, followed by the amount paid.
  void printPrize(rt::WorkArea& g) {
    const int row = out_.row() + 1;
    out_.at(row, margin_, rt::expr::NTOS(g.field("NUMERO").asNumber(), digits(g)));
    out_.at(row, margin_ + 4, "x");
    // A stake too wide for its six places is written in full and pushes the prize to the right.
    const std::string stake = shell::ticket::amount6(g.amount("JUGADO_POR"));
    out_.at(row, margin_ + 5, stake);
    out_.at(row, margin_ + 5 + static_cast<int>(stake.size()),
            "= " + shell::ticket::amountIn(g.amount("MONTO_PAGA"), 6, 2));
  }

  // The total goes after "Bs. " with seven places and two decimals. Then comes a rule of twenty
  // dashes and a blank line two rows further down.
  void printClose(rt::Money total) {
    const int row = out_.row() + 1;
    out_.at(row, margin_, std::string(kSI) + "MONTO A PAGAR :" + kDC2);
    out_.at(row, margin_, " ");
    out_.next(margin_, std::string("Bs. ") + kSO + shell::ticket::amountIn(total, 7, 2));
    out_.at(out_.row() + 2, margin_, std::string(20, '-'));
    out_.at(out_.row() + 2, margin_, " ");
  }

  shell::Session& s_;
  rt::Screen& scr_;
  shell::ticket::Output out_;
  rt::Date date_;
  std::string lottery_;
  int margin_ = 0;
};

}  // namespace

// WinningTickets holds references into the session and lives only for this call, inside
// runScreenClosingTables().
void printWinningTickets(shell::Session& s) {
  shell::runScreenClosingTables(s, [&] { WinningTickets(s).run(); });
}

}  // namespace reports
