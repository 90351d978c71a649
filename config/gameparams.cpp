// The game parameters screen: lottery, mode, the eighteen values of the mode, the number names
// step and the confirmation, as nested loops over one-field entries.
#include "config/gameparams.h"

#include <array>
#include <string>

#include "config/gameparamseed.h"
#include "dictionary/keys.h"
#include "dictionary/lotterycode.h"
#include "runtime/keys/keys.h"
#include "runtime/screen/colour.h"
#include "runtime/value/money.h"
#include "runtime/value/text.h"
#include "shell/beeps.h"
#include "shell/confirm.h"
#include "shell/indexedopen.h"
#include "shell/lotterylist.h"
#include "shell/waitred.h"
#include "shell/windows.h"

namespace config {

namespace {

using rt::forms::Exit;

constexpr int kBsNumer = 6, kLoterias = 1, kTipolote = 2, kDescNum = 3;
constexpr int kFields = 18;

// One value of the form: where it stands, its picture, and the TIPOLOTE field it holds.
struct FormField {
  int row;
  int col;
  const char* picture;
  const char* name;
  char kind;  // 'C' text, 'N' number, 'L' logical held as "S"/"N"
  int decimals;
};

constexpr std::array<FormField, kFields> kForm = {{
    {9, 34, "@X", "NOMBRE", 'C', 0},        {10, 34, "9", "NO_DIGITOS", 'N', 0},
    {10, 49, "99", "CADUCA_DIA", 'N', 0},   {11, 34, "9", "NO_LUGARES", 'N', 0},
    {12, 34, "9.99", "POR_CADA1", 'N', 2},  {13, 34, "999.99", "PAGAN_BS1", 'N', 2},
    {13, 49, "999.99", "PAGAN_APR1", 'N', 2}, {14, 34, "9.99", "POR_CADA2", 'N', 2},
    {15, 34, "999.99", "PAGAN_BS2", 'N', 2}, {15, 49, "999.99", "PAGAN_APR2", 'N', 2},
    {16, 34, "9.99", "POR_CADA3", 'N', 2},  {17, 34, "999.99", "PAGAN_BS3", 'N', 2},
    {17, 49, "999.99", "PAGAN_APR3", 'N', 2}, {18, 34, "!", "MAYOR_1", 'L', 0},
    {19, 34, "!", "MENOR_1", 'L', 0},       {20, 34, "999", "RANGO_MIN", 'N', 0},
    {20, 46, "999", "RANGO_MAX", 'N', 0},   {21, 34, "!", "DESC_X_NUM", 'L', 0},
}};

// The labels, written at column 7 (CP437).
constexpr std::array<std::pair<int, const char*>, 16> kLabels = {{
    {5, "                 Loter\xa1" "a :"},
    {6, "                  Nombre :"},
    {8, "           Modo de Juego :"},
    {9, "             Descripci\xa2n :"},
    {10, "           N\xa7 de digitos :     Caduca a :    d\xa1" "as"},
    {11, "   Cuantos lugares pagan :  ...max.3"},
    {12, " 1er Premio \xda\xc4> por cada :"},
    {13, "            \xc0\xc4>  Se paga :        Aprox.:"},
    {14, " 2do Premio \xda\xc4> por cada :"},
    {15, "            \xc0\xc4>  Se paga :        Aprox.:"},
    {16, " 3er Premio \xda\xc4> por cada :"},
    {17, "            \xc0\xc4> Se paga  :        Aprox.:"},
    {18, " Aproximaci\xa2n por arriba :"},
    {19, "  Aproximaci\xa2n por abajo :"},
    {20, "    Rango Num\x82rico desde :     hasta :"},
    {21, "  Descripci\xa2n por n\xa3mero :"},
}};

// What one run of the screen keeps between its loops.
class Screen {
 public:
  // NOMBRE starts as 30 blanks, each logical field as "N" and each number as zero with its field's
  // decimals, so that every entry has a value of the right type and width before any mode is
  // loaded.
  explicit Screen(shell::Session& s) : s_(s) {
    values_[0] = rt::Value::text(std::string(30, ' '));
    for (int i = 1; i < kFields; ++i)
      values_[static_cast<size_t>(i)] = kForm[static_cast<size_t>(i)].kind == 'L'
                                            ? rt::Value::text("N")
                                            : rt::Value::number(0, kForm[static_cast<size_t>(i)].decimals);
  }

  // Tables are opened only after the labelled, empty form is saved. Each confirmed save restores
  // that image, so the next lottery starts on a clean screen.
  void run() {
    shell::ventWindow(s_, 3, 5, 23, 75, "Definir parametros de operaci\xa2n");
    for (const auto& [row, text] : kLabels) scr().write(row, 7, text);
    blankForm_ = scr().saveAll();
    // When a table fails to open, the screen ends here; editGameModes still closes every table
    // afterwards.
    if (!openTables()) return;
    while (chooseLottery()) {
      if (editModes()) scr().restoreAll(blankForm_);
    }
  }

 private:
  rt::Screen& scr() { return s_.t.screen(); }
  uint8_t hilite() const { return rt::firstPairAttr(s_.g.colrvent); }
  rt::WorkArea& area(int n) { return s_.t.areas().area(n); }
  std::string mode() const { return mode_.asText(); }
  std::string lot() const { return dictionary::lotteryCode(lot_.asText()); }

  bool openTables() {
    auto open = [&](int n, const char* table, std::initializer_list<std::string> indexes) {
      s_.t.areas().select(n);
      return shell::useIndexed(s_, table, indexes);
    };
    // The && chain stops at the first table that fails to open, leaving the later areas unopened.
    // BS_NUMER is opened with BS_NUME2 controlling.
    return open(kBsNumer, "BS_NUMER", {"BS_NUME2", "BS_NUMER"}) && open(kLoterias, "LOTERIAS", {"LOTERIAS"}) &&
           open(kTipolote, "TIPOLOTE", {"TIPOLOTE"}) && open(kDescNum, "DESC_NUM", {"DESC_NUM"});
  }

  // One entry of one field; the way it was left.
  Exit entry(int row, int col, const char* name, rt::Value& var, const char* picture) {
    // Each call queues a single field and reads it at once. The caller acts on the exit key
    // returned.
    s_.t.forms().add(rt::forms::Field::over(row, col, name, var, picture));
    s_.t.forms().read("TIPOLOTE");
    return s_.t.forms().lastExit();
  }

  // The lottery code until one is found (true), or Esc (false, the screen ends).
  bool chooseLottery() {
    for (;;) {
      Exit exit = entry(5, 34, "LOT", lot_, "!!!");
      if (exit == Exit::Escape) return false;
      // Picking from the list replaces the typed code with the last lottery picked, or keeps it
      // when there is no pick. The field is then read again so the user can accept or change it.
      // An empty pick ends the whole screen.
      if (shell::opensLotteryList(lot_.asText())) {
        const std::string saved = scr().saveAll();
        s_.t.areas().select(kLoterias);
        const shell::LotteryPick pick = shell::pickLotteries(s_, kLoterias, "N");
        if (pick.empty) return false;
        lot_ = rt::Value::text(dictionary::lotteryCode(pick.lastOr(lot_.asText())));
        scr().restoreAll(saved);
        exit = entry(5, 34, "LOT", lot_, "!!!");
      }
      // The lottery code has no field before it, so Up only sounds a tone and asks again.
      if (exit == Exit::Up) {
        s_.t.sound().tone(700, 0);
        continue;
      }
      rt::WorkArea& lotteries = area(kLoterias);
      if (!lotteries.seek(rt::Value::text(dictionary::lotteryKey(lot())))) {
        scr().write(5, 38, "... No existe esta loter\xa1" "a", hilite());
        shell::doubleBeep(s_);
        continue;
      }
      scr().write(5, 38, std::string(26, ' '));
      scr().write(5, 34, lot(), hilite());
      scr().write(6, 34, lotteries.field("NOMBRE").asText(), hilite());
      return true;
    }
  }

  // Modes of the chosen lottery until Esc or Up at the mode (false) or a confirmed save (true).
  bool editModes() {
    for (;;) {
      const Exit exit = entry(8, 34, "MODO", mode_, "!");
      // The mode is redrawn highlighted whatever the exit, and a blank mode is asked again.
      scr().write(8, 34, mode(), hilite());
      if (exit == Exit::Escape || exit == Exit::Up) return false;
      if (rt::trim(mode()).empty()) continue;
      rt::WorkArea& modes = area(kTipolote);
      const bool existing = modes.seek(rt::Value::text(dictionary::modeKey(lot(), mode())));
      // A new mode keeps the values currently held: the constructor's on the first pass, otherwise
      // those of the mode last shown.
      if (!existing) {
        scr().write(8, 36, "... Nuevo Modo de Juego    ");
      } else {
        scr().write(8, 36, "... Modificar Modo de Juego");
        for (size_t i = 0; i < kFields; ++i) {
          const rt::Value v = modes.field(kForm[i].name);
          // Logical fields are held as "S"/"N" text for the "!" picture. confirm() turns them back
          // into logicals.
          values_[i] = kForm[i].kind == 'L' ? rt::Value::text(v.asLogical() ? "S" : "N") : v;
          s_.t.forms().show(kForm[i].row, kForm[i].col, values_[i], kForm[i].picture, hilite());
        }
      }
      // Backing out of the form, the number-names step or the confirmation returns to the mode
      // entry with the values kept.
      if (!editForm()) continue;
      // The last form field, DESC_X_NUM, decides whether the per-number step runs.
      if (values_[kFields - 1].asText() == "S") {
        if (!numberNames()) continue;
      }
      if (!confirm()) continue;
      return true;
    }
  }

  // The eighteen values one at a time: true when left forward past the last, false backward.
  bool editForm() {
    int i = 0;
    // i moves one field per Enter/Down (forward) or Up/Esc (back); any other exit re-reads the
    // same field. Enter through all 18 ends with i = 18 and returns true. Up or Esc on NOMBRE
    // gives i = -1 and returns false.
    while (i >= 0 && i < kFields) {
      const FormField& f = kForm[static_cast<size_t>(i)];
      const Exit exit = entry(f.row, f.col, f.name, values_[static_cast<size_t>(i)], f.picture);
      s_.t.forms().show(f.row, f.col, values_[static_cast<size_t>(i)], f.picture, hilite());
      if (exit == Exit::Enter || exit == Exit::Down) {
        ++i;
      } else if (exit == Exit::Up || exit == Exit::Escape) {
        --i;
      }
    }
    return i >= kFields;
  }

  // The limit of the per-number rows and the names browser. Esc at "Limite:" abandons the step
  // with nothing changed (false: back to the mode). A limit of 0 only marks the lottery's rows
  // for deletion, which the confirmation carries out.
  bool numberNames() {
    // Reset on every pass, so a 0 limit given for an abandoned attempt is not carried into a later
    // confirmation.
    deletePending_ = false;
    // For lottery code "A  " the limit and seeding are skipped and the names browser opens
    // directly.
    if (lot() != "A  ") {
      // The prompt starts from the lottery's first existing BS_NUMER limit, or 0 when it has no
      // rows.
      rt::Value limit = rt::Value::number(firstNumberLimit(s_, kBsNumer, lot()).number(), 2);
      scr().write(22, 10, "Limite:");
      const Exit exit = entry(22, 18, "LIMITE", limit, "999.99");
      if (exit == Exit::Escape) {
        scr().write(22, 10, std::string(14, ' '));
        return false;
      }
      const rt::Money amount = rt::Money::nearest(limit.asNumber());
      // A limit rounding to zero or less (for example 0.00) seeds nothing and skips the browser.
      // It only arms the deletion that confirm() performs after Yes.
      if (amount <= rt::Money()) {
        deletePending_ = true;
        return true;
      }
      // Both seeders return without writing when the lottery already has rows. A new limit
      // therefore changes nothing for a lottery that was already seeded.
      seedNumberLimits(s_, kBsNumer, lot(), amount);
      seedNumberNames(s_, kDescNum, lot());
    }
    browseNames();
    return true;
  }

  void browseNames() {
    s_.t.areas().select(kDescNum);
    rt::WorkArea& names = area(kDescNum);
    const std::string lottery = lot(), game = mode();
    // The filter captures the area by reference but the lottery and mode by value, so it holds the
    // codes of this call. The browser shows only this mode's rows.
    names.setFilter([&names, lottery, game] {
      return names.field("LOTERIA").asText() == lottery && names.field("TIPO").asText() == game;
    });
    names.seek(rt::Value::text(dictionary::modeKey(lottery, game)));
    // When the mode has a row, the record lock is awaited before browsing and again after it. The
    // area is selected again first.
    if (!names.eof()) shell::lockRecordWaiting(s_);
    s_.t.browse(8, 50, 21, 74);
    s_.t.areas().select(kDescNum);
    if (!names.eof()) shell::lockRecordWaiting(s_);
    // Cleared so that later seeks and deletions over DESC_NUM see every lottery's rows.
    names.clearFilter();
  }

  // "Es correcto ?": No leaves everything as it is (false); Yes carries out a pending deletion and
  // writes the mode record (true).
  bool confirm() {
    if (!shell::confirmYesNo(s_, 22, 28)) return false;
    // The deletion of the BS_NUMER and DESC_NUM rows happens only after Yes, never when the user
    // says No.
    if (deletePending_) {
      deleteLotteryRows(s_, kBsNumer, lot());
      deleteLotteryRows(s_, kDescNum, lot());
      deletePending_ = false;
    }
    s_.t.areas().select(kTipolote);
    rt::WorkArea& modes = area(kTipolote);
    // An existing mode record is locked before it is overwritten; otherwise a new one is appended.
    // LOTERIA and TIPO are written in both cases.
    if (modes.seek(rt::Value::text(dictionary::modeKey(lot(), mode())))) {
      shell::lockRecordWaiting(s_);
    } else {
      modes.append();
    }
    modes.setField("LOTERIA", rt::Value::text(lot()));
    modes.setField("TIPO", rt::Value::text(mode()));
    for (size_t i = 0; i < kFields; ++i) {
      const rt::Value& v = values_[i];
      if (kForm[i].kind == 'L') {
        modes.setField(kForm[i].name, rt::Value::logical(v.asText() == "S"));
      } else {
        modes.setField(kForm[i].name, v);
      }
    }
    // Every area is committed before the mode record is unlocked.
    s_.t.areas().commitAll();
    modes.unlock();
    return true;
  }

  shell::Session& s_;
  std::array<rt::Value, kFields> values_;
  // Three blanks to match the "!!!" picture of the lottery field.
  rt::Value lot_ = rt::Value::text("   ");
  rt::Value mode_ = rt::Value::text(" ");
  std::string blankForm_;
  // Set only by numberNames and cleared by confirm once the rows are deleted.
  bool deletePending_ = false;
};

}  // namespace

void editGameModes(shell::Session& s) {
  rt::forms::FormInput& forms = s.t.forms();
  // The form-input edges setting is forced on while the screen runs. Both the normal path and the
  // exception path put the caller's setting back and close all tables.
  const bool edges = forms.edgesLeave();
  forms.setEdgesLeave(true);
  try {
    Screen(s).run();
  } catch (...) {
    forms.setEdgesLeave(edges);
    s.t.areas().closeAll();
    throw;
  }
  forms.setEdgesLeave(edges);
  s.t.areas().closeAll();
}


}  // namespace config
