// The passes of the sales-limits screen: lottery, mode, limits, then the seeding or the list.
#include "config/saleslimits.h"

#include <string>
#include <utility>

#include "config/saleslimits_form.h"
#include "config/saleslimits_list.h"
#include "config/saleslimits_rows.h"
#include "config/saleslimits_vars.h"
#include "dictionary/keys.h"
#include "dictionary/lotterycode.h"
#include "runtime/keys/keys.h"
#include "runtime/value/text.h"
#include "shell/indexedopen.h"
#include "shell/lotterylist.h"
#include "shell/windows.h"

namespace config {
namespace {

using rt::Value;
using rt::forms::Field;
using namespace limits;

constexpr int kLabelCol = 17;
// The labels end at column 43 (column 17 plus their 26 characters), so each field's value sits
// just after its colon.
constexpr int kFieldCol = 44;
constexpr const char* kAmountPicture = "999.99";

// F6 and F7 belong to the exception list only: unbound at every pass and whenever the screen ends.
class ListKeys {
 public:
  explicit ListKeys(shell::Session& s) : keys_(s.t.keyboard().hotKeys()) {}
  // Clearing in the destructor unbinds F6 and F7 on every way out of the screen, early returns
  // included.
  ~ListKeys() { clear(); }
  ListKeys(const ListKeys&) = delete;
  ListKeys& operator=(const ListKeys&) = delete;
  void clear() {
    keys_.clear(rt::key::F6);
    keys_.clear(rt::key::F7);
  }

 private:
  rt::HotKeys& keys_;
};

// Opens the four tables area by area and stops at the first one given up. Any tables opened before
// that one are left open for the caller to close.
bool openTables(shell::Session& s) {
  struct Open {
    int area;
    const char* table;
    std::initializer_list<std::string> indexes;
  };
  const Open opens[] = {{kLotteryArea, "LOTERIAS", {"LOTERIAS"}},
                        {kModeArea, "TIPOLOTE", {"TIPOLOTE"}},
                        {kLimitsArea, "TODO_POR", {"TODO_POR"}},
                        {kRowsArea, "BS_NUMER", {"BS_NUMER", "BS_NUME2"}}};
  for (const Open& o : opens) {
    s.t.areas().select(o.area);
    if (!shell::useIndexed(s, o.table, o.indexes)) return false;
  }
  return true;
}

void drawScreen(shell::Session& s) {
  shell::ventWindow(s, 1, 15, 23, 64, "Jugada por n\xa3mero");
  rt::Screen& scr = s.t.screen();
  const uint8_t attr = rt::firstPairAttr(s.g.colvent);
  scr.write(4, kLabelCol, "                 Loter\xa1" "a :", attr);
  scr.write(5, kLabelCol, "         Es Sodiacal  S/N:", attr);
  scr.write(6, kLabelCol, "           Tipo de Juego :", attr);
  scr.write(7, kLabelCol, "        Eliminar Limites :", attr);
  scr.write(8, kLabelCol, "   Limite de venta normal :       Bs.", attr);
  scr.write(9, kLabelCol, " Limite de venta descarga :       Bs.", attr);
  scr.write(10, kLabelCol, "        Menos los n\xa3meros \xc4\xbf", attr);
  scr.write(11, kLabelCol, std::string(27, ' ') + "\x1f", attr);
  scr.write(12, kLabelCol, "                        N\xa3m   Bs.", attr);
  scr.write(22, kLabelCol, "F6", rt::firstPairAttr(s.g.colrvent));
  scr.write(22, 20, "Eliminar n\xa3mero", attr);
}

class LimitsScreen {
 public:
  explicit LimitsScreen(shell::Session& s) : s_(s), keys_(s) {}
  void run();

 private:
  int formOne(bool lotteryTaken);
  void bright(int row, const Value& value, const char* picture = "") {
    showIn(s_, row, kFieldCol, value, picture, s_.g.colrvent);
  }

  shell::Session& s_;
  ListKeys keys_;
  LimitsVars v_;
};

// Form 1, with the lottery pick list when the code begins with "V"; the key that ended it, or 0
// when the pick list found no open lottery (the screen then ends). With `lotteryTaken` the
// lottery stands as confirmed and the form starts at the zodiac answer.
int LimitsScreen::formOne(bool lotteryTaken) {
  // Reads the lottery and zodiac fields starting from field `first`, then redraws both in colrvent
  // whatever key ended the form.
  auto form = [this](int first) {
    const int key = readForm(s_, {Field::over(4, kFieldCol, "LOT", v_.lot, "@!"),
                                  Field::over(5, kFieldCol, "SO", v_.rowPerSign, "!")}, first);
    bright(4, v_.lot);
    bright(5, v_.rowPerSign);
    return key;
  };
  const int key = form(lotteryTaken ? 2 : 1);
  // Esc, or a code that does not call for the pick list, is returned unchanged.
  if (key == rt::key::Esc || !shell::opensLotteryList(v_.lot.asText())) return key;
  rt::Screen& scr = s_.t.screen();
  // The pick list draws over the screen, so the screen is saved before it and restored after. The
  // form is then read again from field 1, so the picked code is shown for confirming.
  const std::string under = scr.saveAll();
  const shell::LotteryPick pick = shell::pickLotteries(s_, kLotteryArea, "N");
  // An empty pick returns 0 before the screen is restored, and run ends at once.
  if (pick.empty) return 0;
  v_.lot = Value::text(dictionary::lotteryCode(pick.lastOr(v_.lot.asText())));
  scr.restoreAll(under);
  return form(1);
}

void LimitsScreen::run() {
  s_.t.areas().closeAll();
  drawScreen(s_);
  if (!openTables(s_)) {
    s_.t.areas().closeAll();
    return;
  }
  // After an unknown mode, or the limits left with Up or Esc, the next pass keeps the lottery as
  // confirmed and waits at the zodiac answer.
  bool lotteryTaken = false;
  for (;;) {
    keys_.clear();
    // std::exchange passes the flag on and resets it, so starting at the zodiac answer applies to
    // one pass only.
    const int one = formOne(std::exchange(lotteryTaken, false));
    if (one == 0) return;
    if (one == rt::key::Esc) {
      s_.t.areas().closeAll();
      return;
    }
    s_.t.areas().select(kLotteryArea);
    // A code not found in LOTERIAS gives a double beep and asks for the lottery again from its
    // first field.
    if (!s_.t.areas().current().seek(Value::text(dictionary::lotteryKey(v_.lot.asText())))) {
      doubleBeep(s_);
      continue;
    }

    // The delete answer starts at "N" on every pass.
    v_.deleteNumberRows = Value::text("N");
    const int two = readForm(s_, {Field::over(6, kFieldCol, "MODO", v_.modo, "!"),
                                  Field::over(7, kFieldCol, "XELI", v_.deleteNumberRows, "!")});
    bright(6, v_.modo);
    bright(7, v_.deleteNumberRows);
    // Up or Esc here goes back to the lottery with the flag clear, so the next pass starts at the
    // code field.
    if (two == rt::key::Up || two == rt::key::Esc) continue;
    if (v_.deleteNumberRows.asText() == "S") {
      // Deleting ends the screen without closing the tables.
      deleteLotteryRows(s_, v_.lot.asText());
      return;
    }

    s_.t.areas().select(kModeArea);
    rt::WorkArea& modes = s_.t.areas().current();
    // An unknown mode gives a double beep and returns to the zodiac answer with the lottery kept.
    if (!modes.seek(Value::text(dictionary::modeKey(v_.lot.asText(), v_.modo.asText())))) {
      doubleBeep(s_);
      lotteryTaken = true;
      continue;
    }
    // This is the mode's digit count, which the list uses for the width and the checks of its
    // numbers.
    v_.ndig = static_cast<int>(modes.field("NO_DIGITOS").asNumber());

    const bool exists = readLimits(s_, v_);
    // JUG_MAX2 is the normal limit on row 8 and JUG_MAX1 the lay-off limit on row 9, matching the
    // labels drawn there.
    const int three = readForm(s_, {Field::over(8, kFieldCol, "JUG_MAX2", v_.jug_max2, kAmountPicture),
                                    Field::over(9, kFieldCol, "JUG_MAX1", v_.jug_max1, kAmountPicture)});
    bright(8, v_.jug_max2, kAmountPicture);
    bright(9, v_.jug_max1, kAmountPicture);
    // Leaving the limits with Up or Esc writes nothing, and the next pass waits at the zodiac
    // answer.
    if (three == rt::key::Up || three == rt::key::Esc) {
      lotteryTaken = true;
      continue;
    }
    writeLimits(s_, v_, exists);
    v_.linea = kListTop;
    // The screen with the limits filled in is saved here so the exception list can restore it
    // after its save question.
    const std::string saved = s_.t.screen().saveAll();

    const bool found = seekRows(s_, v_);
    // With the zodiac answer "S" the rows are seeded per sign and the loop goes back to the
    // lottery. Otherwise the exception list runs, and the next pass follows it.
    if (v_.rowPerSign.asText() == "S") {
      seedZodiac(s_, v_, found);
      continue;
    }
    exceptionList(s_, v_, found, saved);
  }
}

}  // namespace

void editSalesLimits(shell::Session& s) {
  LimitsScreen screen(s);
  screen.run();
}


}  // namespace config
