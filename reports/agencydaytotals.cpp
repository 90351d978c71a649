// The agency day totals screen: the date and lottery form with the pick list, the report page by
// page under a fixed heading, and the summary ticket with its closing amounts over their labels.
#include "reports/agencydaytotals.h"

#include <algorithm>
#include <string>

#include "dictionary/codes.h"
#include "dictionary/keys.h"
#include "dictionary/lotterycode.h"
#include "reports/daytotals.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/expr/variable_scope.h"
#include "runtime/forms/forminput.h"
#include "runtime/keys/keys.h"
#include "runtime/screen/colour.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/beeps.h"
#include "shell/errorwindow.h"
#include "shell/indexedopen.h"
#include "shell/keyline.h"
#include "shell/lotterylist.h"
#include "shell/markup.h"
#include "shell/reportmarkup.h"
#include "shell/printcodes.h"
#include "shell/printercheck.h"
#include "shell/screenscope.h"
#include "shell/timetexts.h"
#include "shell/windows.h"
#include "store/hotjournals.h"

namespace reports {
namespace {

using rt::Value;
using rt::forms::Exit;
using rt::forms::Field;

using namespace shell::printcodes;
// Shows and optionally prints one day's totals per lottery and game mode. DayTotalsScreen::run
// reads the date and an optional lottery over three indexed tables, then loads the agency names
// into the session globals. It then computes the totals under the error runner and pages them on
// the screen; F2 prints the 40-column ticket. row_ is shared by nameLine, amounts and advance,
// which move down the page together. Once the totals tables are open, a guard settles the totals
// journal on every way out.
constexpr const char* kAmount = "999,999.99";
constexpr const char* kCommission = "99,999.99";
// The first report row under the column heading at row 5; rows 6 through 22 give 17 lines a page.
constexpr int kFirstRow = 6;
// When row_ reaches this row the page is full and advance pauses for a key.
constexpr int kPauseRow = 23;

// The entry screen's areas (the report opens its own afterwards).
constexpr int kEntrySold = 1, kEntryLotteries = 2, kEntryLimits = 3;

// date_ and lottery_ are set by askDateAndLottery and then read by heading, computeDayTotals and
// the ticket.
class DayTotalsScreen {
 public:
  explicit DayTotalsScreen(shell::Session& s)
      : s_(s), scr_(s.t.screen()), functions_(rt::expr::Functions::standard()), scope_(s.t.variables()) {}

  void run() {
    // False on Esc or after a refusal window, so nothing is opened or computed.
    if (!askDateAndLottery()) return;
    scr_.clearAll();
    // Closes every work area, including the entry tables, and must run before heading and the
    // ticket use nom1, nom2 and taquilla.
    readAgency();
    // Returning here comes before the guard exists, so nothing is settled when the tables fail to
    // open.
    if (!openDayTotalTables(s_)) return;
    // The TOTALES records are whole once their journal is on disk; their files are made durable
    // once the figures are on the screen, or on the way out whatever ends the screen.
    struct Durable {
      shell::Session& s;
      // A destructor must not let an exception escape; one thrown during unwinding would end the
      // program, so any failure is swallowed.
      ~Durable() {
        try {
          store::settleWritten(s, store::totalsJournal(s));
        } catch (...) {  // left to the next step on TOTALES, or the next start-up
        }
      }
    } durable{s_};
    DayTotals totals;
    // A false result means the computation failed; the return still passes through the guard's
    // destructor.
    if (!s_.t.errors().run([&] { totals = computeDayTotals(s_, date_, lottery_); })) return;
    if (totals.stuck) {
      store::tellStuck(s_, *totals.stuck);
      return;
    }
    showReport(totals);
    scr_.write(24, 1, "Pulse una tecla para continuar o [ F2 ] para imprimir el total ...");
    // made durable while the figures are read (a key typed meanwhile waits in the terminal)
    s_.t.refresh();
    store::settleWritten(s_, store::totalsJournal(s_));
    // Any key other than F2 ends the screen without printing.
    if (s_.t.keyboard().wait(0) == rt::key::F2) printTicket(totals);
  }

 private:
  // --- date and lottery
  bool askDateAndLottery() {
    shell::ventWindow(s_, 5, 20, 13, 60, "Totales del d\xa1" "a");
    rt::WorkAreas& areas = s_.t.areas();
    // Each table opens in its own area with the index of the same name; the first that fails ends
    // the screen.
    for (auto [area, table] : {std::pair{kEntrySold, "NUM_JUGA"}, std::pair{kEntryLotteries, "LOTERIAS"},
                               std::pair{kEntryLimits, "TODO_POR"}}) {
      areas.select(area);
      if (!shell::useIndexed(s_, table, {table})) return false;
    }
    rt::forms::FormInput& forms = s_.t.forms();
    scr_.write(7, 25, "Fecha :");
    Value date = Value::date(s_.t.clock().today());
    forms.add(Field::over(7, 33, "FEC", date));
    shell::keyLine(s_, "Fecha de las ventas  [Enter] Sigue  [Esc] Sale");
    forms.read("TOTALDIA");
    if (forms.lastExit() == Exit::Escape) return false;
    date_ = date.asDate();
    rt::WorkArea& sold = areas.area(kEntrySold);
    // A date with no NUM_JUGA record under its day prefix is refused before the lottery is asked.
    if (!sold.seek(Value::text(dictionary::dayPrefix(date_)))) return refuse("No hay ventas del " + date_.dmy() + ".");

    scr_.write(9, 25, "Loteria :");
    Value lot = Value::text("   ");
    forms.add(Field::over(9, 35, "LOT", lot, "@!"));
    const char* lotteryKeys = "C\xa2" "digo de la loter\xa1" "a (V: lista; vac\xa1" "o: todas)  [Enter] Sigue  [Esc] Sale";
    shell::keyLine(s_, lotteryKeys);
    forms.read("TOTALDIA");
    if (forms.lastExit() == Exit::Escape) return false;
    // Only some typed texts open the pick list; any other code goes straight on to the lookup
    // below.
    if (shell::opensLotteryList(lot.asText())) {
      // The screen under the list is saved so the form can be restored after the pick; an empty
      // pick ends the screen instead.
      const std::string under = scr_.saveAll();
      const shell::LotteryPick pick = shell::pickLotteries(s_, kEntryLotteries, "N");
      if (pick.empty) return false;
      scr_.restoreAll(under);
      // The last lottery picked, or the code already typed when none was.
      lot = Value::text(dictionary::lotteryCode(pick.lastOr(lot.asText())));
      forms.add(Field::over(9, 35, "LOT", lot, "@!"));
      shell::keyLine(s_, lotteryKeys);
      forms.read("TOTALDIA");  // Esc here goes on with the code shown
    }
    lottery_ = dictionary::lotteryCode(lot.asText());
    // A blank code means all lotteries; lottery_ is left empty, which is what computeDayTotals
    // then receives.
    if (rt::trim(lottery_).empty()) {
      lottery_.clear();
      return true;
    }
    // An unknown code closes every area and beeps before the refusal.
    if (!areas.area(kEntryLotteries).seek(Value::text(dictionary::lotteryKey(lottery_)))) {
      areas.closeAll();
      shell::doubleBeep(s_);
      return refuse("No existe la loter\xa1" "a " + rt::trimRight(lottery_) + ".");
    }
    if (!sold.seek(Value::text(dictionary::soldAmountPrefix(date_, dictionary::kSalesListNumber, lottery_)))) {
      areas.closeAll();
      return refuse("No hay ventas de " + rt::trimRight(lottery_) + " del " + date_.dmy() + ".");
    }
    return true;
  }

  // Why there is nothing to total, said until a key; the screen then ends.
  bool refuse(const std::string& why) {
    // Always returns false, so callers can end with `return refuse(...)`.
    shell::showErrorWindow(s_, why, 22, "Pulse una tecla.", 22, 0);
    return false;
  }

  void readAgency() {
    rt::WorkAreas& areas = s_.t.areas();
    areas.closeAll();
    areas.select(1);
    // If AGENCIA cannot be opened, the globals keep whatever names they already held.
    if (!s_.t.use("AGENCIA", rt::OpenMode::Shared)) return;
    rt::WorkArea& a = areas.current();
    a.goTop();
    s_.g.nom1 = a.field("NOMBRE1").asText();
    s_.g.nom2 = a.field("NOMBRE2").asText();
    s_.g.taquilla = a.field("VENDEDOR").asText();
    areas.closeAll();
  }

  // --- the report on the screen
  void heading() {
    scr_.write(0, 1, rt::trim(shell::stripMarkup(s_.g.nom1)));
    scr_.write(1, 1, rt::trim(shell::stripMarkup(s_.g.nom2)));
    scr_.write(1, 33, "TOTALES DEL DIA");
    scr_.write(2, 1, rt::trim(shell::stripMarkup(s_.g.taquilla)));
    scr_.write(3, 1, "Fecha :" + date_.dmy());
    scr_.write(5, 1, "     L O T E R I A   \xb3VENTA BR. \xb3   PORC.  \xb3VENTA NET.\xb3 PREMIOS  \xb3 UTILIDAD  ",
               rt::firstPairAttr(s_.g.colpromt));
  }

  void nameLine(const LotteryFigures& l) {
    const uint8_t attr = rt::firstPairAttr(s_.g.colrvent);
    scr_.write(row_, 5, l.name, attr);
    scr_.write(row_, 34, rt::pictureNumber(l.rateNormal, "999%"), attr);
    // The excess rate is shown only when positive; otherwise its column stays blank.
    if (l.rateExcess > 0) scr_.write(row_, 39, rt::pictureNumber(l.rateExcess, "99%"), attr);
    ++row_;
  }

  // Leaves row_ unchanged. The commission column and picture vary so right edges align: 10
  // characters at column 33 and 9 at column 34 both end at column 42.
  void amounts(rt::Money gross, int commissionCol, const char* commissionPicture, rt::Money commission,
               rt::Money net, rt::Money prizes, rt::Money profit, uint8_t attr) {
    scr_.write(row_, 23, gross.picture(kAmount), attr);
    scr_.write(row_, commissionCol, commission.picture(commissionPicture), attr);
    scr_.write(row_, 45, net.picture(kAmount), attr);
    scr_.write(row_, 56, prizes.picture(kAmount), attr);
    scr_.write(row_, 67, profit.picture(kAmount), attr);
  }

  // After a game-mode or sub-total line: the pause when the page is full; the new page begins
  // with `repeat`'s name line when the pause fell inside that lottery's block.
  void advance(const LotteryFigures* repeat) {
    // Example: row_ at 22 becomes 23, equal to kPauseRow, so the page pauses; at 21 it just moves
    // on.
    if (++row_ < kPauseRow) return;
    scr_.write(24, 1, "Pulse una tecla para continuar ...");
    s_.t.keyboard().wait(0);
    // Only rows 6 to 24 are cleared, so the heading stays for every page.
    scr_.clear(kFirstRow, 0, 24, scr_.maxCol());
    row_ = kFirstRow;
    // Mode lines pass their lottery so a block split across pages restarts with its name; the
    // sub-total passes nullptr because its block is finished.
    if (repeat) nameLine(*repeat);
  }

  void showReport(const DayTotals& t) {
    heading();
    row_ = kFirstRow;
    for (const LotteryFigures& l : t.lotteries) {
      nameLine(l);
      for (const ModeFigures& m : l.modes) {
        const uint8_t attr = scr_.currentAttr();
        // The mode's name at column 10; a longer one moves left so that it ends before the gross
        // amount's column and shows whole.
        const std::string name = rt::trimRight(m.name).substr(0, 20);
        // Example: a 15-character name starts at min(10, 8) = 8 and ends at column 22; a
        // 20-character one starts at column 3.
        scr_.write(row_, std::min(10, 23 - static_cast<int>(name.size())), name, attr);
        amounts(m.gross, 34, kCommission, m.commission, m.net(), m.prizes, m.profit(), attr);
        advance(&l);
      }
      const uint8_t attr = rt::firstPairAttr(s_.g.colget);
      // The 78 blanks paint the whole band in the sub-total colour before its label and amounts.
      scr_.write(row_, 1, std::string(78, ' '), attr);
      scr_.write(row_, 5, "Sub-Total -->", attr);
      amounts(l.gross, 33, kAmount, l.commission, l.net, l.prizes, l.profit, attr);
      advance(nullptr);
    }
    const uint8_t attr = rt::firstPairAttr(s_.g.colvauxi);
    scr_.write(row_, 1, std::string(78, ' '), attr);
    scr_.write(row_, 3, "Total General --->", attr);
    // The grand total never calls advance; row_ is always below kPauseRow here because advance
    // resets it.
    amounts(t.gross, 34, kCommission, t.commission, t.net, t.prizes, t.profit, attr);
  }

  // --- the summary ticket
  std::string convert(const std::string& text) { return shell::markedText(s_, text, functions_, scope_); }
  void at(int row, int col, const std::string& text) {
    rt::Printer& p = s_.t.printer();
    // The runner's result is ignored, so one failed line does not stop the lines after it.
    s_.t.errors().run([&] { p.say(row, col, text); });
  }

  void printTicket(const DayTotals& t) {
    rt::Printer& p = s_.t.printer();
    // If the target cannot be set or the printer is not ready, nothing is printed.
    if (!s_.t.errors().run([&] { p.setTarget(s_.g.init_pto); })) return;
    if (!shell::waitForPrinter(s_)) return;
    p.setPosition(0, 0);
    p.selectPrinter(true);
    const int m = static_cast<int>(s_.g.init_mar);
    const std::string dashes(40, '-');
    // Printing starts at the printer's row after the reset to 0,0.
    int r = p.row();
    at(r++, m, convert(s_.g.nom1));
    at(r++, m, convert(s_.g.nom2));
    // A blank taquilla prints no line, moving every line below up one.
    if (!rt::trim(s_.g.taquilla).empty()) at(r++, m, convert(s_.g.taquilla));
    at(r++, m, std::string(kSO) + date_.dmy());
    at(r++, m, std::string(kSO) + shell::storedTime(s_.t.clock()) + std::string(kSI));
    at(r++, m, dashes);
    at(r++, m, "    LOTERIA   : VENTA BR.: PREMIOS  :Num");
    at(r++, m, "--------------:----------:----------:---");
    // Gross and prizes are summed here from the lotteries; commission and net come from the day
    // totals themselves.
    rt::Money gross, prizes;
    for (const LotteryFigures& l : t.lotteries) {
      at(r, m, l.name);
      at(r, m + 15, l.gross.picture(kAmount));
      at(r, m + 26, l.prizes.picture(kAmount));
      // A negative firstPrize leaves the number column blank.
      if (l.firstPrize >= 0) at(r, m + 37, rt::expr::NTOS(l.firstPrize, 3));
      gross += l.gross;
      prizes += l.prizes;
      ++r;
    }
    at(r++, m, dashes);
    at(r, m, "T O T A L     :");
    at(r, m + 13, gross.picture(kAmount));
    at(r++, m + 24, prizes.picture(kAmount));
    at(r, m, "COMISION      :");
    at(r++, m + 13, t.commission.picture(kAmount));
    at(r, m, "VENTA NETA    :");
    at(r++, m + 13, t.net.picture(kAmount));
    at(r++, m, dashes);
    at(r, m, "UTILIDAD      :" + std::string(kSO));
    // The profit is t.net minus the prizes summed above, not t.profit.
    at(r++, m + 14, (t.net - prizes).picture(kAmount));
    at(r, m, std::string(kDC4) + dashes);
    // Feeds init_sal plus one rows before the closing codes, which are written on that row.
    r += static_cast<int>(s_.g.init_sal) + 1;
    at(r, m, " ");
    at(r, m, std::string(kReset) + kDC2);
    s_.t.errors().run([&] { p.close(); });
    // The printer is deselected only after the close, whether the close succeeded or not.
    p.selectPrinter(false);
  }

  shell::Session& s_;
  rt::Screen& scr_;
  rt::expr::Functions functions_;
  rt::expr::VariableScope scope_;
  rt::Date date_;
  std::string lottery_;  // 3 characters, or empty for all lotteries
  int row_ = kFirstRow;
};

}  // namespace

void showAgencyDayTotals(shell::Session& s) {
  // The screen runs inside runScreenClosingTables.
  shell::runScreenClosingTables(s, [&] { DayTotalsScreen(s).run(); });
}

}  // namespace reports
