// The cancelled tickets report: the date form, the boxes of TICKELIM.TXT, the viewer over it, and
// the F2 summary printed by the viewer's key handler.
#include "reports/cancelledtickets.h"

#include <cstdint>
#include <string>

#include "dictionary/keys.h"
#include "dictionary/terminalid.h"
#include "reports/reportprint.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/forms/forminput.h"
#include "runtime/fs/fs.h"
#include "runtime/keys/keys.h"
#include "runtime/value/money.h"
#include "runtime/value/text.h"
#include "runtime/viewer/viewer.h"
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

// Lists the tickets this terminal cancelled on one day and prints their summary. run opens three
// indexed tables and asks for a date until one has cancellations. It then draws each ticket's box
// through the printer into TICKELIM.TXT and reads that file back into the viewer. The viewer's
// handler, printCancellationSummaryOnF2, walks the same cancellation records again in area
// kAreaCancelled to print the summary on the ticket printer.
constexpr int kAreaLotteries = 1, kAreaCancelled = 2, kAreaLines = 3;
constexpr const char* kReportFile = "TICKELIM.TXT";
constexpr const char* kSingleFrame = "\xda\xc4\xbf\xb3\xd9\xc4\xc0\xb3";
const std::string kBlock = "\xdb";  // full block, the box's sides
// The box is 26 characters wide, so that every amount shows its cents: an item is the number, "x"
// and the amount in 7 ("9999.99"), two items to a row; the total is 12 wide ("9,999,999.99").
constexpr int kInside = 24;
constexpr int kSecondItem = 14;  // the first item from column 2
constexpr int kItemAmount = 7;

// Example: boxLine('-') gives a block, 24 dashes and a block, 26 characters.
std::string boxLine(char fill) { return kBlock + std::string(kInside, fill) + kBlock; }

// "<block><text><blanks to the width><block>".
std::string boxed(const std::string& text) {
  // Padding and then cutting to 24 keeps the right side in place, even for text longer than the
  // box.
  return kBlock + rt::padRight(text, kInside).substr(0, kInside) + kBlock;
}

// The terminal id as the cancellation records hold it (blank-filled to the field's width).
std::string storedTerminal(const shell::Session& s) { return rt::padRight(s.g.nven, dictionary::kTerminalIdWidth); }

bool cancelledOn(rt::WorkArea& t, rt::Date day, const std::string& terminal) {
  // True only while the current record is this terminal's cancellation on `day`, so a walk from
  // the seek takes just the run of matching records.
  return !t.eof() && t.field("FECHA_ELIM").asDate() == day && t.field("VENDEDOR").asText() == terminal;
}

class CancelledTickets {
 public:
  explicit CancelledTickets(shell::Session& s) : s_(s), scr_(s.t.screen()), terminal_(storedTerminal(s)) {}

  void run() {
    shell::ventWindow(s_, 3, 20, 22, 60, "Listado de tickets eliminados");
    scr_.write(6, 30, "Fecha :");
    // The frame surrounds rows 9 to 20 and columns 27 to 53, where the viewer shows the file.
    scr_.box(8, 26, 21, 54, kSingleFrame, scr_.currentAttr());
    if (!openTables()) return;
    if (!askDate()) return;
    if (!writeFile()) return;
    // If the file cannot be read back, the screen ends without the viewer.
    const auto text = rt::fs::readAll(s_.t.names(), kReportFile);
    if (!text) return;
    shell::keyLine(s_, "[\x18\x19 PgUp PgDn] Mover  [F2] Imprime el resumen  [Esc] Sale");
    scr_.setColour(s_.g.colrvent);
    rt::viewer::Viewer viewer(scr_, s_.t.keyboard());
    const rt::Date day = day_;
    // The day is captured by value for the handler. The summary function checks the last key
    // itself, so the handler may be called on other keys.
    viewer.run(*text, 9, 27, 20, 53, kInside + 3, [this, day] { printCancellationSummaryOnF2(s_, day); });
  }

 private:
  bool open(int area, const std::string& table, const std::string& index) {
    s_.t.areas().select(area);
    return shell::useIndexed(s_, table, {index});
  }
  // Short-circuits, so later tables are not opened once one fails.
  bool openTables() {
    return open(kAreaLotteries, "LOTERIAS", "LOTERIAS") && open(kAreaCancelled, "TICKELIM", "TICKELIM") &&
           open(kAreaLines, "NUM_ELIM", "NUM_ELIM");
  }
  rt::WorkArea& area(int n) { return s_.t.areas().area(n); }

  bool askDate() {
    Value date = Value::date(s_.t.clock().today());
    shell::keyLine(s_, "Fecha de las eliminaciones  [Enter] Las muestra  [Esc] Sale");
    for (;;) {
      rt::forms::FormInput& f = s_.t.forms();
      f.add(Field::over(6, 38, "FECHA", date));
      f.read("TICKELIM");
      if (f.lastExit() == Exit::Escape) return false;
      // Without a record, the screen sounds tones, says so inside the box and asks for the date
      // again.
      if (area(kAreaCancelled).seek(Value::text(dictionary::cancelledDayKey(date.asDate(), terminal_)))) break;
      s_.t.sound().tone(700, 1);
      const uint8_t attr = rt::firstPairAttr(s_.g.colrvent);
      scr_.write(10, 32, "No hay tickets", attr);
      scr_.write(11, 32, "eliminados ...", attr);
      s_.t.sound().tone(1200, 0);
    }
    day_ = date.asDate();
    return true;
  }

  std::string lotteryName(const std::string& lottery) {
    rt::WorkArea& l = area(kAreaLotteries);
    const std::string name = l.seek(Value::text(dictionary::lotteryKey(lottery))) ? l.field("NOMBRE").asText() : "";
    // The name is padded to 30 and cut to 23 so that, with its leading blank, it fits the 24
    // inside columns; an unknown lottery gives blanks.
    return rt::padRight(name, 30).substr(0, kInside - 1);
  }
  static std::string item(rt::WorkArea& line) {
    return line.field("NUMERO").asText() + "x" + shell::ticket::amountIn(line.amount("MONTO"), kItemAmount, 2);
  }

  // One cancelled ticket's box from `row`; returns the row after its bottom line.
  int box(int row) {
    rt::WorkArea& t = area(kAreaCancelled);
    rt::WorkArea& lines = area(kAreaLines);
    const double serial = t.field("SERIAL").asNumber();
    at(row++, 0, boxLine('\xdf'));
    at(row++, 0, boxed(" N\xa7 :" + rt::expr::NTOS(serial, 8)));
    at(row++, 0, boxed(" Elim.el: " + day_.dmy()));
    at(row++, 0, boxed(" Hora  : " + rt::padRight(t.field("HORA_ELIM").asText(), 10)));
    at(row++, 0, boxLine('\xc4'));
    const std::string key = dictionary::ticketLinesKey(serial);
    lines.seek(Value::text(key));
    // Each line's serial, written in 8, is compared with the seek key itself.
    auto sameTicket = [&] { return !lines.eof() && rt::expr::NTOS(lines.field("SERIAL").asNumber(), 8) == key; };
    while (sameTicket()) {
      const std::string lottery = lines.field("LOTERIA").asText();
      // Each change of lottery within the ticket starts a new heading line.
      at(row++, 0, boxed(" " + lotteryName(lottery)));
      bool second = false;
      while (sameTicket() && lines.field("LOTERIA").asText() == lottery) {
        // Items alternate: the first of a pair opens the row with the left block and the item at
        // column 2; the second goes at column 14, closes with the right block and moves down.
        if (!second) {
          at(row, 0, kBlock);
          at(row, 2, item(lines));
        } else {
          at(row, kSecondItem, item(lines));
          at(row++, kInside + 1, kBlock);
        }
        second = !second;
        lines.skip();
      }
      // An odd count leaves a row open. Example: 3 items fill one row and open a second, which is
      // closed here.
      if (second) at(row++, kInside + 1, kBlock);
    }
    at(row++, 0, boxLine('\xc4'));
    at(row++, 0, boxed("   Total : " + t.amount("MONTO").picture("9,999,999.99")));
    at(row++, 0, boxLine('\xdc'));
    return row;
  }

  bool writeFile() {
    rt::Printer& p = s_.t.printer();
    if (!s_.t.errors().run([&] { p.setTarget(kReportFile); })) return false;
    p.setPosition(0, 0);
    p.selectPrinter(true);
    rt::WorkArea& t = area(kAreaCancelled);
    int row = 1;
    for (t.seek(Value::text(dictionary::cancelledDayKey(day_, terminal_))); cancelledOn(t, day_, terminal_); t.skip())
      row = box(row) + 1;
    at(row, 0, " ");
    // The printer is sent back to init_pto even when the close failed; the result reports only the
    // close.
    const bool closed = s_.t.errors().run([&] { p.close(); });
    p.selectPrinter(false);
    s_.t.errors().run([&] { p.setTarget(s_.g.init_pto); });
    return closed;
  }

  void at(int row, int col, const std::string& text) {
    rt::Printer& p = s_.t.printer();
    s_.t.errors().run([&] { p.say(row, col, text); });
  }

  shell::Session& s_;
  rt::Screen& scr_;
  const std::string terminal_;
  rt::Date day_;
};

}  // namespace

void printCancellationSummaryOnF2(shell::Session& s, rt::Date day) {
  // Any other key leaves the handler without printing.
  if (s.t.keyboard().lastKey() != rt::key::F2) return;
  rt::Printer& p = s.t.printer();
  if (!s.t.errors().run([&] { p.setTarget(s.g.init_pto); })) return;
  if (!shell::waitForPrinter(s)) return;
  rt::WorkArea& t = s.t.areas().area(kAreaCancelled);
  const std::string terminal = storedTerminal(s);
  shell::ticket::Output out(s);
  out.device(true);
  LinePrinter lp(out, static_cast<int>(s.g.init_mar));
  // Blank taquilla or terminal texts print no line.
  if (!shell::ticket::blank(s.g.taquilla)) lp.line(out.convert(s.g.taquilla));
  if (!shell::ticket::blank(s.g.nven)) lp.line("\x0e" "Caja N\xa7 " + shell::ticket::terminalNumber(s.g.nven));
  int count = 0;
  rt::Money total;
  for (t.seek(Value::text(dictionary::cancelledDayKey(day, terminal))); cancelledOn(t, day, terminal); t.skip()) {
    const std::string serial = rt::expr::NTOS(t.field("SERIAL").asNumber(), 8);
    const rt::Money amount = t.amount("MONTO");
    lp.line(std::string(20, '='));
    lp.line("N\xa7 TICKET : " + serial);
    // The serial is printed a second time over the same line.
    lp.over(std::string(12, ' ') + serial);
    lp.line("ELIM. EL : " + day.dmy());
    lp.line("    HORA : " + t.field("HORA_ELIM").asText());
    lp.line("MONTO Bs.: " + shell::ticket::amountIn(amount, 9, 2));
    ++count;
    total += amount;
  }
  lp.skipLine();
  lp.line(std::string(20, '='));
  // The count in 4 and the total in 10 with 2 decimals, both from the walk above.
  lp.line("No. " + shell::ticket::numberIn(count, 4, 0) + " = Bs." +
          shell::ticket::amountIn(total, 10, 2));
  // init_sal is passed on to finish the ticket.
  lp.finish(static_cast<int>(s.g.init_sal));
  out.close();
  out.device(false);
}

void reportCancelledTickets(shell::Session& s) {
  shell::runScreenClosingTables(s, [&] { CancelledTickets(s).run(); });
}

}  // namespace reports
