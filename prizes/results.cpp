// The draw results screen: one loop over the date, the lottery, the sign, the winning numbers and
// the confirmation, ending in the re-run check, the stored numbers and the prize computation.
#include "prizes/results.h"

#include <array>
#include <initializer_list>
#include <string>
#include <utility>

#include "dictionary/codes.h"
#include "dictionary/keys.h"
#include "dictionary/lotterycode.h"
#include "prizes/computation.h"
#include "store/drawlock.h"
#include "prizes/drawrecords.h"
#include "prizes/drawsign.h"
#include "prizes/prizeplan.h"
#include "prizes/wintest.h"
#include "prizes/writefailure.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/keys/keys.h"
#include "runtime/menus/lightbar.h"
#include "runtime/screen/colour.h"
#include "runtime/value/text.h"
#include "shell/confirm.h"
#include "shell/indexedopen.h"
#include "shell/keyline.h"
#include "shell/printercheck.h"
#include "shell/session.h"
#include "shell/windows.h"
#include "store/hotjournals.h"
#include "store/step.h"

namespace prizes {

using store::DrawLock;

namespace {

using rt::forms::Exit;

constexpr std::array<int, 4> kRows = {11, 12, 13, 14};
constexpr int kCol = 44;

// "Se mantuvieron 3 premios pagados, 1 ya no gana, 1 gana más": the paid prizes a re-run kept, and
// how many of them the corrected draw no longer gives, gives for less (both stay paid) or gives
// for more (the difference is now payable). Shortened to "Pagados 3: …" where the long form
// would not fit the window's `width` columns (and cut there, past 99 of a kind).
std::string keptText(const KeptPaid& k, size_t width) {
  auto count = [](int n, const char* one, const char* many) { return std::to_string(n) + (n == 1 ? one : many); };
  std::string parts;
  auto add = [&](int n, const char* one, const char* many) {
    if (n > 0) parts += ", " + count(n, one, many);
  };
  add(k.notWon, " ya no gana", " ya no ganan");
  add(k.less, " gana menos", " ganan menos");
  add(k.more, " gana m\xa0s", " ganan m\xa0s");
  const std::string full =
      (k.paid == 1 ? std::string("Se mantuvo 1 premio pagado") : count(k.paid, "", "") + " premios pagados") + parts;
  if (k.paid != 1) {
    const std::string many = "Se mantuvieron " + full;
    if (many.size() <= width) return many;
  } else if (full.size() <= width) {
    return full;
  }
  return ("Pagados " + std::to_string(k.paid) + ":" + parts.substr(1)).substr(0, width);
}

class Screen {
 public:
  explicit Screen(shell::Session& s) : s_(s) { d_.date = s.t.clock().today(); }

  void run() {
    if (!openTables()) return;
    shell::ventWindow(s_, 3, 24, 17, 77, "N\xa3mero Ganador");
    scr().write(6, 26, "Fecha de Sorteo :");
    scr().write(8, 26, "        Loter\xa1" "a :");
    scr().write(9, 26, "         Nombre :");
    scr().write(11, 26, " N\xa3mero Ganador :");
    scr().write(12, 26, "    2do. Premio :");
    scr().write(13, 26, "    3er. Premio :");
    scr().write(14, 26, "Listar ganadores:");
    form_ = scr().saveAll();
    cursor_ = scr().cursorShape();
    while (pass()) {
    }
  }

 private:
  rt::Screen& scr() { return s_.t.screen(); }
  uint8_t hilite() const { return rt::firstPairAttr(s_.g.colrvent); }
  rt::WorkArea& area(int n) { return s_.t.areas().area(n); }

  bool openTables() { return openResultTables(s_); }

  Exit entry(int row, int col, const char* name, rt::Value& var, const char* picture) {
    s_.t.forms().add(rt::forms::Field::over(row, col, name, var, picture));
    s_.t.forms().read("NGANADOR");
    return s_.t.forms().lastExit();
  }

  void doubleBeep() {
    s_.t.sound().tone(700, 0.1);
    s_.t.sound().tone(1200, 0.1);
  }

  // A message in a window without title, shown for `seconds` or until a key; the area restored.
  void notice(int left, int right, int col, const std::string& text, double seconds) {
    const std::string saved = scr().saveAll();
    shell::openWindow(s_, 10, left, 14, right, {}, {}, s_.g.colvauxi, s_.g.coltitle, s_.g.colvauxi);
    scr().write(12, col, text);
    s_.t.keyboard().wait(seconds);
    scr().restoreAll(saved);
  }

  // The values kept from one pass to the next shown again on the form (it is put back blank after
  // a computation or a step back), once a lottery was taken: the lottery, its name, the three
  // winning numbers and the list flag, each in colrvent as after its entry.
  void showKept() {
    if (rt::trim(d_.lottery).empty()) return;
    scr().write(8, kCol, d_.lottery, hilite());
    scr().write(9, kCol, d_.name, hilite());
    for (size_t k = 0; k < 3; ++k) scr().write(kRows[k], kCol, d_.fields[k], hilite());
    scr().write(kRows[3], kCol, listFlag_, hilite());
  }

  // One pass from the date field; false when the screen ends.
  bool pass() {
    showKept();
    scr().setCursorShape(cursor_);
    // The draw's date, unless the pass takes it as it stands.
    if (std::exchange(dateTaken_, false)) {
      scr().write(6, kCol, d_.date.dmy(), hilite());
      filled_ = false;
    } else if (!readDate()) {
      return false;
    }
    // The lottery.
    shell::keyLine(s_, "Loter\xa1" "a (completa pasa sola)  [Enter] Sigue  [Esc] Vuelve a la fecha");
    takeConfirmingEnter(8, kCol);
    rt::Value lot = rt::Value::text(d_.lottery);
    const Exit exit = entry(8, kCol, "LOT", lot, "!!!");
    filled_ = exit == Exit::Filled;
    d_.lottery = dictionary::lotteryCode(lot.asText());
    scr().write(8, kCol, d_.lottery, hilite());
    if (exit == Exit::Escape || exit == Exit::Up) {
      filled_ = false;
      return true;
    }
    // The lottery record.
    rt::WorkArea& lotteries = area(area::LOTERIAS);
    if (!lotteries.seek(rt::Value::text(dictionary::lotteryKey(d_.lottery)))) {
      scr().write(8, 48, "... No existe esta loter\xa1" "a", hilite());
      filled_ = false;
      dateTaken_ = true;  // back to the lottery, the date kept
      doubleBeep();
      return true;
    }
    d_.blocked = lotteries.field("BLOQUEADO").asLogical();
    scr().write(8, 48, std::string(26, ' '));
    d_.name = lotteries.field("NOMBRE").asText();
    scr().write(9, kCol, d_.name, hilite());
    // Another lottery's winning numbers are not offered for this one.
    if (d_.lottery != numbersOf_) {
      d_.fields = {"   ", "   ", "   "};
      for (size_t k = 0; k < 3; ++k) scr().write(kRows[k], kCol, d_.fields[k], hilite());
      numbersOf_ = d_.lottery;
    }
    // Its game parameters.
    rt::WorkArea& modes = area(area::TIPOLOTE);
    if (!modes.seek(rt::Value::text(dictionary::lotteryPrefix(d_.lottery)))) {
      filled_ = false;
      notice(20, 64, 22, "Error ! ... No hay parametros operativos", 4);
      return true;
    }
    // The sign, where the lottery is drawn with signs.
    if (drawnWithSigns(modes, d_.lottery)) {
      d_.sign = chooseSign();
      d_.rerunMode = "3";
    } else {
      d_.sign = " ";
      d_.rerunMode = " ";
    }
    // The game-parameter table.
    d_.modes.clear();
    for (; !modes.eof() && modes.field("LOTERIA").asText() == d_.lottery; modes.skip()) d_.modes.push_back(modeEntry(modes));
    // 7 to 14.
    return results();
  }

  // The date field until it holds a date; false on Esc.
  bool readDate() {
    shell::keyLine(s_, "Fecha del sorteo (completa pasa sola)  [Enter] Sigue  [Esc] Salir");
    for (;;) {
      rt::Value date = rt::Value::date(d_.date);
      const Exit exit = entry(6, kCol, "FECHA", date, "");
      if (exit == Exit::Escape) return false;
      if (date.asDate().empty()) {
        shell::whyLine(s_, "Escriba la fecha del sorteo (dd/mm/aaaa).");
        continue;
      }
      d_.date = date.asDate();
      scr().write(6, kCol, d_.date.dmy(), hilite());
      filled_ = exit == Exit::Filled;
      return true;
    }
  }

  static ModeEntry modeEntry(rt::WorkArea& m) {
    ModeEntry e;
    e.mode = m.field("TIPO").asText();
    e.digits = static_cast<int>(m.field("NO_DIGITOS").asNumber());
    e.places = static_cast<int>(m.field("NO_LUGARES").asNumber());
    e.up = m.field("MAYOR_1").asLogical();
    e.down = m.field("MENOR_1").asLogical();
    for (int k = 0; k < 3; ++k) {
      const std::string n = std::to_string(k + 1);
      e.unit[static_cast<size_t>(k)] = m.amount("POR_CADA" + n);
      e.payout[static_cast<size_t>(k)] = m.amount("PAGAN_BS" + n);
      e.approx[static_cast<size_t>(k)] = m.amount("PAGAN_APR" + n);
    }
    return e;
  }

  // The sign menu over the names of DESC_NUM's first record; "0" for Esc.
  std::string chooseSign() {
    rt::WorkArea& names = area(area::DESC_NUM);
    names.goTo(1);
    const std::string saved = scr().saveAll();
    shell::openWindow(s_, 19, 5, 24, 79, "Seleccione El Signo");
    shell::keyLine(s_, "Signo ganador  [\x1b\x1a\x18\x19] Mover  [Enter] Elige  [Esc] Ninguno (no gana nadie)");
    rt::menus::LightBar bar(scr(), s_.t.keyboard());
    bar.setWrap(true);
    for (int k = 1; k <= dictionary::kSignOptions; ++k) {
      const std::string name = names.eof() ? std::string(10, ' ') : names.field(dictionary::signNameField(k)).asText();
      if (k <= 12) bar.add(21 + (k - 1) / 6, 12 + 10 * ((k - 1) % 6), name);
      else bar.add(23, 12, name);
    }
    takeConfirmingEnter(21, 12);
    const int choice = bar.choose(1, "NGANADOR");
    scr().restoreAll(saved);
    return choice == 0 ? "0" : dictionary::signCode(choice);
  }

  // The winning numbers typed, confirmed and computed, until the screen ends (false).
  bool results() {
    for (;;) {
      if (!enterFields()) {
        dateTaken_ = true;  // back to the lottery, the date kept
        scr().restoreAll(form_);
        return true;
      }
      // Confirmation and printer.
      shell::keyLine(s_, "\xa8" "Es correcto?  [\x1b\x1a] S\xa1 o No  [Enter] Elige  [Esc] No");
      const bool yes = shell::confirmYesNo(s_, 16, 40);
      if (d_.list && !shell::waitForPrinter(s_)) continue;
      if (!yes) continue;
      // Tickets sold on the date.
      if (!area(area::SERIALES).seek(dictionary::dateKey(d_.date))) {
        notice(20, 64, 22, "Error ! ... No hay jugada con esta fecha", 4);
        continue;
      }
      // Only one terminal processes a draw at a time; the lock is held for the check and the
      // computation alone (the steps that decide on the draw wait for it meanwhile).
      KeptPaid kept;
      switch (processDraw(kept)) {
        case Processed::Again: continue;
        case Processed::Left: return false;
        case Processed::Computed: break;
      }
      area(area::MTOTALES).setOrder(1);
      if (kept.outcome == Computed::GatesRefused) {
        notice(21, 59, 23, "Totales en uso, intente de nuevo", 3);
        continue;
      }
      if (kept.outcome == Computed::Stuck) {
        store::tellStuck(s_, *kept.stuck);
        scr().restoreAll(form_);
        return true;
      }
      if (kept.outcome == Computed::NotWritten) {
        tellNotWritten(s_, kept.failure, kPrizesNotWritten);
        scr().restoreAll(form_);
        return true;
      }
      if (kept.outcome == Computed::TooWide) {
        tellTooWide(s_, kept.tooWide, kept.tooWideIn);
        scr().restoreAll(form_);
        return true;
      }
      if (kept.paid > 0) scr().write(10, 26, keptText(kept, 76 - 26 + 1), hilite());
      shell::keyLine(s_, "Premios calculados  [Enter] Otro sorteo");
      // The computation's files made durable while the outcome is read (a key typed meanwhile
      // waits in the terminal); then a key, and the form again.
      s_.t.refresh();
      store::settleWritten(s_, computationJournal(s_));
      s_.t.keyboard().wait(0);
      scr().restoreAll(form_);
      return true;
    }
  }

  enum class Processed { Again, Left, Computed };

  // The draw processed under its lock: what a stop left on its tables finished, the re-run check,
  // the computation (`kept`). Again: the lock could not be had or a journal not finished, the
  // fields are asked again; Left: a re-run refused to a seller, the screen ends. The re-run's
  // message waits for no one's decision: it is shown with the lock let go, and the draw is
  // checked again under the lock after it.
  Processed processDraw(KeptPaid& kept) {
    for (bool told = false;; told = true) {
      {
        DrawLock lock(area(area::NGANADOR).path(), d_.date, d_.lottery);
        if (!lock.held()) {
          notice(21, 59, 23, "Este sorteo se procesa en otra caja", 3);
          return Processed::Again;
        }
        // What a stop left on the draw's tables is finished first (a computation, a payment): the
        // re-run check sees the draw as it is. A computation of this draw found still held is its
        // dying writer's, waited for and finished.
        if (const std::optional<store::Stuck> stuck = store::finishHotJournalsOn(
                s_, kComputationTables, false, store::computationsOf({{d_.date, d_.lottery}}))) {
          store::tellStuck(s_, *stuck);
          return Processed::Again;
        }
        // Re-run check: the earlier results are taken away by the computation, in its own write.
        const bool rerun = area(area::NGANADOR).seek(rt::Value::text(drawKey(d_.date, d_.lottery)));
        if (!rerun || told) {
          compute(kept, rerun);
          return Processed::Computed;
        }
      }
      const std::string saved = scr().saveAll();
      shell::openWindow(s_, 10, 21, 14, 59, {}, {}, s_.g.colvauxi, s_.g.coltitle, s_.g.colvauxi);
      scr().write(12, 23, "Este proceso se hiso con esta fecha");
      s_.t.keyboard().wait(3);
      if (s_.g.tipo_user != "GERENTE") return Processed::Left;
      scr().write(12, 23, "  Modificando lista de ganadores   ", rt::firstPairAttr(s_.g.colvauxi));
      s_.t.refresh();
      scr().restoreAll(saved);
    }
  }

  // The numbers typed shown as stored and the draw computed, under its lock.
  void compute(KeptPaid& kept, bool rerun) {
    // The received totals by terminal for the computation.
    area(area::MTOTALES).setOrder(2);
    // The winning numbers, written by the computation with the prizes.
    for (int k = 0; k < 3; ++k) {
      std::string& f = d_.fields[static_cast<size_t>(k)];
      const std::optional<int> v = fieldValue(f);
      if (!v) continue;
      f = rt::expr::NTOS(*v, 3);
      scr().write(kRows[static_cast<size_t>(k)], kCol, f, hilite());
    }
    // The prizes; the paid ones a re-run kept are told.
    kept = computePrizes(s_, d_, 0, rerun);
  }

  // After a field that moved on by itself when full, an Enter typed next only confirms that field:
  // it is taken here, so that it neither passes over the next field nor answers the next question.
  // Any other key is left for the next step.
  void takeConfirmingEnter(int row, int col) {
    if (!filled_) return;
    filled_ = false;
    scr().setCursor(row, col);
    const int key = s_.t.keyboard().wait(0);
    if (key != rt::key::Enter) s_.t.keyboard().putBack(key);
  }

  // The four fields one at a time: true past the fourth, false back out of the first. A field
  // filled to its last place stays current, showing what was typed, until Enter or Down.
  bool enterFields() {
    int i = 0;
    while (i >= 0 && i < 4) {
      const size_t k = static_cast<size_t>(i);
      Exit exit;
      shell::keyLine(s_, i < 3 ? "N\xa3mero ganador (vac\xa1o: ninguno)  [Enter] Sigue  [Del] Borra  [Esc] Anterior"
                               : "Listar ganadores S/N  [Enter] Sigue  [Esc] Anterior");
      takeConfirmingEnter(kRows[k], kCol);
      if (i < 3) {
        rt::Value v = rt::Value::text(d_.fields[k]);
        exit = entry(kRows[k], kCol, "GAN", v, "999");
        d_.fields[k] = rt::padRight(v.asText(), 3);
        scr().write(kRows[k], kCol, d_.fields[k], hilite());
      } else {
        rt::Value v = rt::Value::text(listFlag_);
        exit = entry(kRows[k], kCol, "LIST", v, "!");
        listFlag_ = rt::padRight(v.asText(), 1);
        d_.list = listFlag_ == "S";
        scr().write(kRows[k], kCol, listFlag_, hilite());
      }
      if (exit == Exit::Enter || exit == Exit::Down) ++i;
      else if (exit == Exit::Up || exit == Exit::Escape) --i;
    }
    return i >= 4;
  }

  shell::Session& s_;
  Draw d_;
  std::string listFlag_ = "S";
  std::string numbersOf_;  // the lottery whose winning numbers the three fields hold
  bool filled_ = false;    // the last field moved on by itself when full
  bool dateTaken_ = false; // the next pass takes the date as it stands and starts at the lottery
  std::string form_;
  rt::CursorShape cursor_ = rt::CursorShape::Underline;
};

}  // namespace

bool openResultTables(shell::Session& s) {
  // A computation reads the draw date's stretch of the tickets and their lines in large reads and
  // a few records and index pages of the other tables: mapping eleven tables and seventeen index
  // files, faulting their pages in and taking the maps down at the close would cost more than that.
  auto open = [&](int n, const char* table, std::initializer_list<std::string> indexes) {
    s.t.areas().select(n);
    const rt::WorkArea::OpenedWithoutMaps plain(s.t.areas().current());
    return shell::useIndexed(s, table, indexes);
  };
  return open(area::LOTERIAS, "LOTERIAS", {"LOTERIAS"}) && open(area::TIPOLOTE, "TIPOLOTE", {"TIPOLOTE"}) &&
         open(area::SERIALES, "SERIALES", {"FECHA"}) && open(area::DETASERI, "DETASERI", {"DETASERI"}) &&
         open(area::NGANADOR, "NGANADOR", {"NGANADOR", "NGANADO2", "NGANADO3", "NGANADO4"}) &&
         open(area::GANADORE, "GANADORE", {"GANADOR3", "GANADOR2", "GANADORE", "GANADOR4"}) &&
         open(area::BLOQUEO, "BLOQUEO", {}) && open(area::TOTALES, "TOTALES", {"TOTALES"}) &&
         open(area::TOTALCAJ, "TOTALCAJ", {"TOTALCAJ"}) && open(area::DESC_NUM, "DESC_NUM", {}) &&
         open(area::MTOTALES, "MTOTALES", {"MTOTALE2", "MTOTALES"});
}

void enterDrawResults(shell::Session& s) {
  try {
    Screen(s).run();
  } catch (...) {
    s.t.areas().closeAll();
    throw;
  }
  store::settleWritten(s, computationJournal(s));
  s.t.areas().closeAll();
}

}  // namespace prizes
