// The dialogue "Jugar Permuta": lottery, number, amount, sign and kind, then the generation.
#include "betmodes/permnum.h"

#include <string>
#include <utility>

#include "betmodes/permbets.h"
#include "dictionary/keys.h"
#include "dictionary/lotterycode.h"
#include "runtime/forms/field.h"
#include "runtime/keys/keys.h"
#include "runtime/menus/lightbar.h"
#include "runtime/screen/colour.h"
#include "runtime/screen/screen.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "prizes/drawsign.h"
#include "sales/availability.h"
#include "sales/functionkeys.h"
#include "sales/numberentry.h"
#include "sales/salestables.h"
#include "sales/signmenu.h"
#include "shell/bettexts.h"
#include "shell/keyline.h"
#include "shell/session.h"
#include "shell/timetexts.h"
#include "shell/windows.h"

namespace betmodes {

namespace {

constexpr const char* kProcedure = "PERM_NUM";

bool upOrEsc(int key) { return key == rt::key::Up || key == rt::key::Esc; }

// The keys of the dialogue's fields after the lottery's: Up and Esc go back to the lottery. The
// number's field is left by Up only once it holds three digits: its line names Esc alone.
constexpr const char* kBackToLottery = "  [\x18 Esc] Vuelve a la loter\xa1" "a";
constexpr const char* kEscBackToLottery = "  [Esc] Vuelve a la loter\xa1" "a";

// One field of the dialogue read on its own; returns the key that ended it. The value is shown
// again in colrvent through `picture` (or as typed without one).
int readField(shell::Session& s, int row, int col, const char* name, rt::Value& value, const std::string& picture,
              rt::forms::Field::Check valid = {}) {
  rt::forms::FormInput& forms = s.t.forms();
  forms.add(rt::forms::Field::over(row, col, name, value, picture, std::move(valid)));
  forms.read(kProcedure);
  forms.show(row, col, value, picture, rt::firstPairAttr(s.g.colrvent));
  return forms.lastExitKey();
}

// The lottery has signs: it is drawn with signs (prizes/drawsign.h).
bool lotteryHasSigns(shell::Session& s, const std::string& lottery) {
  return prizes::drawnWithSigns(s.t.areas().area(sales::area::TIPOLOTE), lottery);
}

// The lottery's closing time has passed (or is blank): the message until a key, screen put back.
bool closedNow(shell::Session& s, const std::string& closing) {
  if (!shell::hasClosed(closing, s.t.clock())) return false;
  sales::closedForTodayWindow(s, closing);
  return true;
}

// The sign menu over the number's DESC_NUM record. False when the number has no record (a value
// above 999 never has one). Otherwise true, with the sign chosen in `sign` (" " after Esc); the
// menu's last key decides what follows.
bool chooseSign(shell::Session& s, sales::SalesState& st, const std::string& lottery, int value, std::string& sign) {
  if (value > 999) return false;
  sales::SignNames texts;
  if (!sales::signNames(s, lottery, "3", value, texts)) return false;
  const int choice = sales::signMenu(s, st, texts, st.signOption, kProcedure);
  if (choice == 0) {
    st.chosenSign = "0";
    st.betSign = "0";
    sign = " ";
    return true;
  }
  s.t.screen().write(st.row, st.column + 4, rt::substr(texts[choice - 1], 1, 9), rt::firstPairAttr(s.g.colvauxi));
  st.chosenSign = sales::signCode(choice);
  st.betSign = st.chosenSign;
  sign = st.chosenSign;
  return true;
}

// The kind question of a number of 4 to 8 digits; returns the key that ended it.
int askKind(shell::Session& s, char& kind) {
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  const std::string colour = scr.colourText();
  shell::ventWindow(s, 9, 15, 11, 65);
  s.t.say(10, 17, "Permuta Normal, Morochos \xa2 Ambas (N/M/A)?");
  shell::keyLine(s, std::string("N, M o A  [Enter] Juega") + kBackToLottery);
  rt::Value value = rt::Value::text(std::string(1, kind));
  const int key = readField(s, 10, 59, "_PERMO", value, "@!", [&value] {
    const std::string k = value.asText();
    return k == "N" || k == "M" || k == "A";
  });
  const std::string typed = rt::padRight(value.asText(), 1);
  kind = typed[0];
  scr.restoreAll(saved);
  scr.setColour(colour);
  return key;
}

}  // namespace

void enterPermutations(shell::Session& s, sales::SalesState& st) {
  rt::Screen& scr = s.t.screen();
  rt::Keyboard& kb = s.t.keyboard();
  const std::string saved = scr.saveAll();
  shell::ventWindow(s, 8, 20, 13, 42, "Jugar Permuta");
  scr.write(10, 21, " Lot \xb3   N\xa3m   \xb3 Bs  ", rt::firstPairAttr(s.g.colpromt));
  std::string lottery = dictionary::lotteryCode(st.lottery);
  rt::Money amount = rt::Money::ofCents(10);
  st.unsold.clear();
  // The lottery field takes the lottery it shows without asking: at the opening when there is one,
  // and whenever the number is to be asked anew.
  bool lotteryTaken = !rt::trim(lottery).empty();

  for (;;) {
    rt::Value lotteryValue = rt::Value::text(lottery);
    shell::keyLine(s, "Loter\xa1" "a  [Enter] Sigue  [Esc] Vuelve al ticket");
    int lotteryKey = rt::key::Enter;
    if (std::exchange(lotteryTaken, false))
      s.t.forms().show(11, 22, lotteryValue, "@!", rt::firstPairAttr(s.g.colrvent));
    else
      lotteryKey = readField(s, 11, 22, "_LOT", lotteryValue, "@!");
    lottery = dictionary::lotteryCode(lotteryValue.asText());
    if (lotteryKey == rt::key::Esc) {
      scr.restoreAll(saved);
      return;
    }
    const bool signs = lotteryHasSigns(s, lottery);
    rt::WorkArea& lotteries = s.t.areas().area(sales::area::LOTERIAS);
    if (!lotteries.seek(rt::Value::text(dictionary::lotteryKey(lottery)))) {
      sales::unknownLotteryWindow(s, lottery, "Escriba otro c\xa2" "digo.");
      continue;
    }
    if (sales::closedByIssuedList(s, st, lottery)) continue;
    if (closedNow(s, lotteries.field("HORA_CIERR").asText())) continue;

    rt::Value entry = rt::Value::text(std::string(9, ' '));
    shell::keyLine(s, std::string("N\xa3mero de 3 a 9 cifras  [Enter] Sigue") + kEscBackToLottery);
    const int numberKey = readField(s, 11, 27, "_NUM", entry, "999999999",
                                    [&entry] { return rt::trim(entry.asText()).size() >= 3; });
    if (upOrEsc(numberKey)) continue;
    Permutation p;
    p.lottery = lottery;
    p.number = config::typedNumber(entry.asText());
    if (p.number.digits < 3) {
      // Empty, or cut short by a function key: the lottery is accepted again and the number asked.
      lotteryTaken = true;
      continue;
    }

    rt::Value amountValue = rt::Value::number(amount.number(), 2);
    shell::keyLine(s, std::string("Monto de cada permuta  [Enter] Sigue") + kBackToLottery);
    int lastKey = readField(s, 11, 36, "_BS", amountValue, "999.99",
                            [&amountValue] { return sales::validAmount(amountValue.asNumber()); });
    amount = rt::Money::nearest(amountValue.asNumber());
    if (signs) {
      if (!chooseSign(s, st, lottery, shell::numberValue(entry.asText()), p.sign)) {
        lotteryTaken = true;
        continue;
      }
      lastKey = kb.lastKey();
    }
    if (upOrEsc(lastKey)) {
      lotteryTaken = true;
      continue;
    }

    p.kind = 'N';
    if (config::offersMorochos(p.number.digits) && upOrEsc(askKind(s, p.kind))) {
      lotteryTaken = true;
      continue;
    }
    p.fullAmount = amount;
    generatePermutations(s, st, p);
    return;
  }
}

}  // namespace betmodes
