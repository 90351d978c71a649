// The terminal's day totals: the lottery form, today's ticket lines of this terminal summed per
// lottery into TOTALCAJ, and the day-total ticket on the ticket printer.
#include "reports/terminaldaytotals.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dictionary/keys.h"
#include "dictionary/terminalid.h"
#include "prizes/drawrecords.h"
#include "reports/countedamount.h"
#include "runtime/forms/forminput.h"
#include "runtime/value/money.h"
#include "runtime/value/text.h"
#include "shell/beeps.h"
#include "shell/errorwindow.h"
#include "shell/indexedopen.h"
#include "shell/keyline.h"
#include "shell/numbertexts.h"
#include "shell/printcodes.h"
#include "shell/printercheck.h"
#include "shell/screenscope.h"
#include "shell/ticketprinter.h"
#include "shell/timetexts.h"
#include "shell/windows.h"
#include "store/receivedtickets.h"
#include "store/step.h"

namespace reports {
namespace {

using rt::Value;
using rt::forms::Exit;
using rt::forms::Field;

using namespace shell::printcodes;
constexpr int kAreaLotteries = 1, kAreaModes = 2, kAreaLines = 3, kAreaReturned = 4, kAreaTotals = 5;
// The name printed on the ticket when every lottery is totalled: 14 characters, the separator
// position, and 15 more, so that it splits on its two lines at the blank.
const std::string kAllLotteries = "TODOS LOS     \xb3SORTEOS        ";

class TerminalDayTotals {
 public:
  explicit TerminalDayTotals(shell::Session& s)
      : s_(s), today_(s.t.clock().today()),
        // The ticket lines and TOTALCAJ hold the id blank-filled to the field's width.
        terminal_(rt::padRight(s.g.nven, dictionary::kTerminalIdWidth)) {}

  void run() {
    shell::ventWindow(s_, 7, 20, 13, 60, "Totales del d\xa1" "a");
    s_.t.areas().select(kAreaLotteries);
    if (!shell::useIndexed(s_, "LOTERIAS", {"LOTERIAS"})) return;
    s_.t.screen().write(9, 25, "Loteria :");
    Value code = Value::text("   ");
    rt::forms::FormInput& f = s_.t.forms();
    f.add(Field::over(9, 35, "LOTERIA", code, "@!"));
    shell::keyLine(s_, "C\xa2" "digo de la loter\xa1" "a (vac\xa1" "o: todas)  [Enter] Imprime el total  [Esc] Sale");
    f.read("TOTALVEN");
    if (f.lastExit() == Exit::Escape) return;
    lottery_ = rt::trim(code.asText());
    if (lottery_.empty()) {
      name_ = kAllLotteries;
    } else {
      rt::WorkArea& lotteries = s_.t.areas().area(kAreaLotteries);
      if (!lotteries.seek(Value::text(dictionary::lotteryKey(code.asText())))) {
        s_.t.areas().closeAll();
        shell::doubleBeep(s_, 1);
        shell::showErrorWindow(s_, "No existe la loter\xa1" "a " + lottery_ + ".", 22, "Pulse una tecla.", 22, 0);
        return;
      }
      lottery_ = code.asText();
      name_ = rt::padRight(lotteries.field("NOMBRE").asText(), 30);
    }
    s_.t.screen().write(11, 31, "Espere por favor...");

    shell::ticket::Output out(s_);
    rt::Printer& p = s_.t.printer();
    if (!s_.t.errors().run([&] { p.setTarget(s_.g.init_pto); })) return;
    if (!shell::waitForPrinter(s_)) return;
    out.device(true);
    p.setPosition(0, 0);
    if (!shell::ticket::blank(s_.g.init_l01)) out.at(0, 0, out.code(s_.g.init_l01));
    if (!shell::ticket::blank(s_.g.init_l02)) out.at(0, 0, out.code(s_.g.init_l02));
    out.device(false);

    readAgency();
    if (!openTables()) return;
    // The step of the terminal's totals: what a stop left on the lines and the totals finished
    // first; the lines summed and the records written under the gate.
    rt::Money gross;
    {
      // the day totals' records this terminal wrote last, made durable first: their journal is
      // this one's
      store::settleWritten(s_, store::totalsJournal(s_));
      store::Step step(s_, prizes::kTerminalTotalsStep);
      if (!step.ready()) {
        if (step.stuck()) store::tellStuck(s_, *step.stuck());
        out.close();
        s_.t.areas().closeAll();
        return;
      }
      std::vector<std::pair<std::string, int64_t>> byLottery;
      gross = total(byLottery);
      prizes::storeTerminalGross(s_, s_.t.areas().area(kAreaTotals), today_, terminal_, byLottery, lottery_.empty(),
                                 store::totalsJournal(s_));
    }

    if (!shell::waitForPrinter(s_)) {  // the totals stay written; no ticket
      out.close();
      s_.t.areas().closeAll();
      return;
    }
    out.device(true);
    p.setPosition(0, 0);
    printTicket(out, gross);
    out.close();
    out.device(false);
    s_.t.areas().closeAll();
  }

 private:
  void readAgency() {
    s_.t.areas().closeAll();
    s_.t.areas().select(kAreaLotteries);
    if (s_.t.use("AGENCIA", rt::OpenMode::Shared)) {
      rt::WorkArea& a = s_.t.areas().current();
      a.goTop();
      s_.g.nom1 = a.field("NOMBRE1").asText();
      s_.g.nom2 = a.field("NOMBRE2").asText();
      s_.g.taquilla = a.field("VENDEDOR").asText();
    }
    s_.t.areas().closeAll();
  }

  bool open(int area, const std::string& table, const std::string& index) {
    s_.t.areas().select(area);
    return shell::useIndexed(s_, table, {index});
  }
  bool openTables() {
    const bool opened = open(kAreaLotteries, "LOTERIAS", "LOTERIAS") && open(kAreaModes, "TIPOLOTE", "TIPOLOTE") &&
                        open(kAreaLines, "DETASERI", "DETAVEND") && open(kAreaReturned, "TICKDEVO", "TICKDEVO") &&
                        open(kAreaTotals, "TOTALCAJ", "TOTALCAJ");
    s_.t.areas().select(kAreaLines);
    return opened;
  }

  rt::WorkArea& lines() { return s_.t.areas().area(kAreaLines); }

  // Today's lines under this terminal's id (of one lottery, or of every one): its own, and those
  // of a ticket received from an agency whose number is that id.
  struct Line {
    std::string lottery;
    double serial = 0;
    rt::Money amount;
  };
  std::vector<Line> linesUnderOurId() {
    rt::WorkArea& l = lines();
    std::vector<Line> out;
    l.seek(Value::text(dictionary::terminalDayKey(today_, terminal_, lottery_)));
    for (; !l.eof() && l.field("FECHA").asDate() == today_ && l.field("VENDEDOR").asText() == terminal_; l.skip()) {
      const std::string lottery = l.field("LOTERIA").asText();
      if (!lottery_.empty() && lottery != lottery_) break;
      out.push_back({lottery, l.field("SERIAL").asNumber(), countedAmount(l)});
    }
    return out;
  }

  // The gross of this terminal's own lines, each lottery's into `byLottery` (every lottery: those
  // with a line of the terminal; one lottery: that one, also at 0). The received tickets are read
  // after the lines: a receipt's ticket is named by its journal from before its lines are written
  // until the register names it.
  rt::Money total(std::vector<std::pair<std::string, int64_t>>& byLottery) {
    const std::vector<Line> read = linesUnderOurId();
    const store::ReceivedTickets received(s_.t.names());
    rt::Money gross;
    for (size_t k = 0; k < read.size();) {
      const std::string& lottery = read[k].lottery;
      rt::Money sum;
      bool sold = false;
      for (; k < read.size() && read[k].lottery == lottery; ++k) {
        if (received.has(read[k].serial)) continue;  // another agency's sale
        sum += read[k].amount;
        sold = true;
      }
      gross += sum;
      if (sold && lottery_.empty()) byLottery.emplace_back(lottery, sum.cents());
    }
    if (!lottery_.empty()) byLottery.emplace_back(lottery_, gross.cents());
    return gross;
  }

  void printTicket(shell::ticket::Output& out, rt::Money gross) {
    const shell::Globals& g = s_.g;
    const int mar = static_cast<int>(g.init_mar);
    const std::string so(kSO);
    out.at(0, mar, out.convert(g.nom1));
    out.next(mar, out.convert(g.nom2));
    if (!shell::ticket::blank(g.taquilla)) out.next(mar, out.convert(g.taquilla));
    if (!shell::ticket::blank(g.nven)) out.next(mar, so + "CAJA N\xa7 " + shell::ticket::terminalNumber(g.nven));
    out.next(mar, so + today_.dmy());
    out.next(mar, so + shell::storedTime(s_.t.clock()));
    out.next(mar, so + kSI + name_.substr(0, 14) + kDC2);
    if (!shell::ticket::blank(name_.substr(15, 15))) out.next(mar, so + kSI + name_.substr(15, 15) + kDC2);
    out.next(mar, "VENTA BRUTA Bs.");
    out.next(mar, so + shell::groupedAmount(gross));
    out.at(out.row() + static_cast<int>(g.init_sal) + 1, mar, " ");
    out.same(mar, kReset);
  }

  shell::Session& s_;
  const rt::Date today_;
  const std::string terminal_;
  std::string lottery_;
  std::string name_;
};

}  // namespace

void printTerminalDayTotals(shell::Session& s) {
  shell::runScreenClosingTables(s, [&] { TerminalDayTotals(s).run(); });
}

}  // namespace reports
