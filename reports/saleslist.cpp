// The sales list on the ticket printer: the lottery field and the mode light bar, then the day's
// NUM_JUGA records of the lottery and mode, each amount printed over the end of its number.
#include "reports/saleslist.h"

#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/codes.h"
#include "dictionary/keys.h"
#include "dictionary/lotterycode.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/forms/forminput.h"
#include "runtime/menus/lightbar.h"
#include "runtime/screen/colour.h"
#include "runtime/value/money.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/beeps.h"
#include "shell/indexedopen.h"
#include "shell/keyline.h"
#include "shell/printcodes.h"
#include "shell/printercheck.h"
#include "shell/screenscope.h"
#include "shell/ticketprinter.h"
#include "shell/timetexts.h"
#include "shell/windows.h"

namespace reports {
namespace {

using rt::Value;
using rt::forms::Exit;
using rt::forms::Field;

// Each table keeps its own numbered work area, so a seek or skip in one leaves the record pointers
// of the others where they were.
constexpr int kAreaLotteries = 1;
constexpr int kAreaModes = 2;
constexpr int kAreaSold = 3;
using namespace shell::printcodes;
// The twenty-dash rule printed above and below the list of numbers.
constexpr const char* kDashes = "--------------------";
constexpr const char* kLotteryKeys = "C\xa2" "digo de la loter\xa1" "a  [Enter] Sigue  [Esc] Sale";

// run() and chooseMode() set lottery_, name_, mode_ and modeName_. print() then reads them, along
// with the NUM_JUGA position that run() leaves on the first record sold.
class SalesList {
 public:
  explicit SalesList(shell::Session& s) : s_(s), scr_(s.t.screen()), out_(s) {}

  // The lottery and mode are asked again until a seek finds sales today. Only then does the loop
  // break and the printer get tested.
  void run() {
    shell::ventWindow(s_, 8, 15, 16, 65, "Numeros vendidos mayores a un monto dado");
    scr_.write(10, 17, "               Loteria :");
    scr_.write(12, 17, "        Tipo de jugada :");
    // Read-only: shared whatever open mode the sales screen left behind, so that the list never
    // keeps a selling terminal out of its tables.
    rt::WorkAreas& areas = s_.t.areas();
    areas.select(kAreaLotteries);
    if (!shell::useIndexed(s_, "LOTERIAS", {"LOTERIAS"})) return;
    areas.select(kAreaModes);
    if (!shell::useIndexed(s_, "TIPOLOTE", {"TIPOLOTE"})) return;
    areas.select(kAreaSold);
    if (!shell::useIndexed(s_, "NUM_JUGA", {"NUM_JUGA"})) return;
    // Restored when the mode bar is left with Esc, which wipes the lottery name and the bar from
    // the window.
    const std::string saved = scr_.saveAll();
    Value code = Value::text("   ");
    shell::keyLine(s_, kLotteryKeys);
    for (;;) {
      rt::forms::FormInput& f = s_.t.forms();
      // A blank code is refused with a message and the field is read again. Any other text is
      // accepted here and checked against LOTERIAS afterwards.
      f.add(Field::over(10, 42, "LOTERIA", code, "@!", [this, &code] {
        if (!shell::ticket::blank(code.asText())) return true;
        shell::whyLine(s_, "Escriba el c\xa2" "digo de una loter\xa1" "a", false);
        return false;
      }));
      f.read("LIST_TIC");
      if (f.lastExit() == Exit::Escape) return;
      lottery_ = dictionary::lotteryCode(code.asText());
      const int chosen = chooseMode();
      // -1 means the lottery or its modes are missing; the message is already shown, so the code
      // is simply asked again.
      if (chosen < 0) continue;
      if (chosen == 0) {
        scr_.restoreAll(saved);
        shell::keyLine(s_, kLotteryKeys);
        continue;
      }
      // The seek is on a prefix of today's date, lottery and mode. On success the sold area stays
      // on the first matching record, which print() walks from.
      const std::string first = dictionary::soldAmountPrefix(today(), dictionary::kSalesListNumber, lottery_, mode_);
      if (s_.t.areas().area(kAreaSold).seek(Value::text(first))) break;
      shell::doubleBeep(s_, 1);
      shell::whyLine(s_, "Hoy no se vendi\xa2 " + rt::trimRight(modeName_) + " de " + rt::trimRight(lottery_) +
                             ": escriba otra loter\xa1" "a",
                     false);
    }
    rt::Printer& p = s_.t.printer();
    // If setting the target fails inside the error handler, or the printer never becomes ready,
    // nothing is printed.
    if (!s_.t.errors().run([&] { p.setTarget(s_.g.init_pto); }) || !shell::waitForPrinter(s_)) return;
    print();
  }

 private:
  rt::Date today() const { return s_.t.clock().today(); }

  // The lottery's name on the screen and its modes in a light bar. The number of the mode chosen
  // (mode_ and modeName_ set), 0 for Esc, -1 when the lottery or its modes are missing (after
  // the beep).
  int chooseMode() {
    rt::WorkArea& lotteries = s_.t.areas().area(kAreaLotteries);
    if (!lotteries.seek(Value::text(dictionary::lotteryKey(lottery_)))) {
      shell::doubleBeep(s_, 1);
      shell::whyLine(s_, "No existe la loter\xa1" "a " + rt::trimRight(lottery_) + ": escriba otro c\xa2" "digo", false);
      return -1;
    }
    // Padded to 30 characters so that the 20-character cut for the screen, and the full name on
    // the ticket, always have that length.
    name_ = rt::padRight(lotteries.field("NOMBRE").asText(), 30);
    const uint8_t shown = rt::firstPairAttr(s_.g.colrvent);
    scr_.write(10, 42, lottery_, shown);
    scr_.write(11, 42, name_.substr(0, 20), shown);
    rt::WorkArea& modes = s_.t.areas().area(kAreaModes);
    if (!modes.seek(Value::text(dictionary::lotteryPrefix(lottery_)))) {
      shell::doubleBeep(s_, 1);
      shell::whyLine(s_, "La loter\xa1" "a " + rt::trimRight(lottery_) + " no tiene modos de juego", false);
      s_.t.keyboard().wait(2);
      return -1;
    }
    rt::menus::LightBar bar(scr_, s_.t.keyboard());
    std::vector<std::string> kinds;
    // TIPOLOTE is ordered by lottery, so the walk stops at the first mode of another lottery.
    // kinds grows in step with the bar, so item k maps to kinds[k-1].
    for (int row = 12; !modes.eof() && dictionary::lotteryCode(modes.field("LOTERIA").asText()) == lottery_; modes.skip()) {
      bar.add(row++, 42, rt::padRight(modes.field("NOMBRE").asText(), 30).substr(0, 20));
      kinds.push_back(rt::padRight(modes.field("TIPO").asText(), 1));
    }
    shell::keyLine(s_, "Modo de juego  [\x18\x19] Mover  [Enter] Imprime su lista  [Esc] Vuelve a la loter\xa1" "a");
    const int chosen = bar.choose(1, "LIST_TIC");
    shell::keyLine(s_, kLotteryKeys);
    // Both Esc and any non-positive choice count as going back to the lottery field.
    if (chosen <= 0) return 0;
    mode_ = kinds[static_cast<size_t>(chosen - 1)];
    // The walk above moved past the chosen mode, so its name is found by a fresh seek. If that
    // seek fails, the name is empty.
    modeName_ = modes.seek(Value::text(dictionary::modeKey(lottery_, mode_))) ? modes.field("NOMBRE").asText() : std::string();
    return chosen;
  }

  void print() {
    const int m = static_cast<int>(s_.g.init_mar);
    out_.device(true);
    out_.same(0, kDC2);
    out_.same(m, out_.convert(s_.g.nom1));
    out_.next(m, out_.convert(s_.g.nom2));
    out_.next(m, std::string(kSO) + kSI + name_ + kDC2);
    out_.next(m, kSO + modeName_);
    if (!shell::ticket::blank(s_.g.taquilla)) out_.next(m, out_.convert(s_.g.taquilla));
    out_.next(m, kSO + today().dmy());
    out_.next(m, kSO + shell::storedTime(s_.t.clock()));
    out_.next(m, "  Lista de Ventas");
    out_.next(m, kDashes);
    out_.next(m + 2, kSI);
    // The mode code read as a number gives the width each sold number is printed at. For example,
    // mode "3" prints 7 as a three-place number.
    const int digits = static_cast<int>(rt::textToNumber(mode_));
    rt::WorkArea& sold = s_.t.areas().area(kAreaSold);
    int count = 0;
    rt::Money sum;
    int c = m + 2;
    const rt::Date day = today();
    // The records are ordered by the seek prefix, so the first one with another date, lottery or
    // mode ends the list.
    while (!sold.eof() && sold.field("FECHA").asDate() == day &&
           dictionary::lotteryCode(sold.field("LOTERIA").asText()) == lottery_ &&
           rt::padRight(sold.field("TIPO").asText(), 1) == mode_) {
      const rt::Money amount = sold.amount("BOLIVARES");
      // Each entry takes 11 columns: the number and "x" at c, the amount from c+2 struck over the
      // end of the number, and ":" at c+9.
      out_.same(c, rt::expr::NTOS(sold.field("NUMERO").asNumber(), digits) + "x");
      out_.same(c + 2, amount.picture("9999.99"));
      out_.same(c + 9, ":");
      ++count;
      sum += amount;
      c += 11;
      // With margin m = 0, c runs 2, 13, 24; the next value, 35, is past 24, so c goes back to 2
      // on a new condensed line. That gives three entries to a line.
      if (c > m + 24) {
        c = m + 2;
        out_.next(c, kSI);
      }
      sold.skip();
    }
    out_.same(m, kDC2);
    out_.next(m, kDashes);
    out_.next(m, std::string(kSO) + kSI);
    out_.same(m + 1, rt::pictureNumber(count, "999 ="));
    out_.same(m + 4, sum.picture("9999,999.99"));
    // The init_sal feed rows are left below the total before the closing codes and the printer
    // reset.
    out_.at(out_.row() + 1 + static_cast<int>(s_.g.init_sal), m, kDC2);
    out_.same(1, kReset);
    out_.close();
    out_.device(false);
    // Every table of the list is closed once the ticket has been printed.
    s_.t.areas().closeAll();
  }

  shell::Session& s_;
  rt::Screen& scr_;
  shell::ticket::Output out_;
  std::string lottery_;
  std::string name_;
  std::string mode_;
  std::string modeName_;
};

}  // namespace

void printSalesList(shell::Session& s) {
  shell::runScreenClosingTables(s, [&] { SalesList(s).run(); });
}

}  // namespace reports
