// The number and sign steps of the sales screen's entry loop.
#include "sales/numberentry.h"

#include <algorithm>

#include "dictionary/keys.h"
#include "dictionary/lotterycode.h"
#include "runtime/forms/field.h"
#include "runtime/keys/keys.h"
#include "runtime/menus/lightbar.h"
#include "runtime/menus/picklist.h"
#include "runtime/screen/colour.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "sales/amountentry.h"
#include "sales/betlist.h"
#include "sales/functionkeys.h"
#include "sales/limitcheck.h"
#include "sales/multibets.h"
#include "sales/signmenu.h"
#include "shell/bettexts.h"
#include "shell/lotterylist.h"
#include "shell/session.h"
#include "shell/windows.h"

namespace sales {
namespace {

// What the permutation mode left unsold, shown once before the number is read.
void showUnsold(shell::Session& s, SalesState& st) {
  if (st.unsold.empty()) return;
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  // The list is nineteen columns wide; a rest of 100.00 or more ("Queda  -> 123x100.00") needs
  // one more, so the window grows to the right rather than cut the amount.
  size_t widest = 19;
  for (const std::string& text : st.unsold) widest = std::max(widest, text.size());
  const int extra = static_cast<int>(std::min<size_t>(widest - 19, 20));
  shell::openWindow(s, 4, 35, st.bottomRow - 6, 55 + extra, "ATENCION", {}, s.g.colvauxi, s.g.coltitle,
                    s.g.colvauxi);
  rt::menus::PickList list(scr, s.t.keyboard());
  list.choose(st.unsold, 6, 36, st.bottomRow - 7, 54 + extra);
  scr.restoreAll(saved);
  scr.setColour(s.g.colvent);
  st.unsold.clear();
}

// A "V" typed for the number: the lottery pick list, then the lottery field once more. Returns the key that ended it.
int pickLottery(shell::Session& s, SalesState& st) {
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  const shell::LotteryPick pick = shell::pickLotteries(s, area::LOTERIAS, "N");
  if (!pick.marked.empty()) {
    st.lottery = dictionary::lotteryCode(pick.marked.back());
    st.previousLottery = st.lottery;
  }
  scr.restoreAll(saved);
  // A "V" is no digit: the number is typed afresh once the picked lottery is accepted.
  st.number = "   ";
  rt::forms::FormInput& forms = s.t.forms();
  rt::Value value = rt::Value::text(st.lottery);
  forms.add(rt::forms::Field::over(st.row, st.column, "L", value, "@K!!!"));
  forms.read("VENTAS6");
  st.lottery = dictionary::lotteryCode(value.asText());
  scr.write(st.row, st.column, st.lottery, rt::firstPairAttr(s.g.colrvent));
  return forms.lastExitKey();
}

// The amount of a run or a series; no key abandons it.
void readRunAmount(shell::Session& s, SalesState& st, ShownAnswer& shown) {
  if (!shown.take()) readAmountField(s, st);
  s.t.screen().write(st.row, st.column + 8, st.amount.picture("999.99"), rt::firstPairAttr(s.g.colrvent));
}

// A number blocked for the day is dropped without a word: the seller is back at the number
// field, empty for a new entry; an entry that replaces a bet shows its number there instead of
// testing it again and again.
bool droppedAsBlocked(shell::Session& s, SalesState& st) {
  if (!blockedToday(s, st.lottery, shell::numberValue(st.number), s.t.clock().today())) return false;
  st.resume = Resume::AtNumber;
  return true;
}

// The game mode of the number's digits; false (back at the number field) when the lottery lacks it.
bool gameMode(shell::Session& s, SalesState& st) {
  st.mode = modeOf(st.number);
  rt::WorkArea& modes = s.t.areas().area(area::TIPOLOTE);
  if (!modes.seek(rt::Value::text(dictionary::modeKey(st.lottery, st.mode)))) {
    st.resume = Resume::AtNumber;
    return false;
  }
  st.namedNumbers = modes.field("DESC_X_NUM").asLogical();
  return true;
}

// The sign menu (answered with the option it opens on when `shown` gives the answer); false (back
// at the number field) when the number has no names record or on Esc.
bool signMenu(shell::Session& s, SalesState& st, ShownAnswer& shown) {
  SignNames texts;
  if (!signNames(s, st.lottery, st.mode, shell::numberValue(st.number), texts)) {
    st.resume = Resume::AtNumber;
    return false;
  }
  const int start = st.signOption > 0 ? st.signOption : 1;
  int choice = start;
  if (shown.take())
    st.signOption = start;
  else
    choice = signMenu(s, st, texts, start, "VENTAS6");
  if (choice == 0) {
    st.resume = Resume::AtNumber;
    return false;
  }
  st.signName = texts[choice - 1];
  st.chosenSign = signCode(choice);
  st.betSign = st.chosenSign;
  if (st.chosenSign == "D") {
    s.t.say(st.row, st.column + 4, st.signName.substr(0, 9));  // all signs: the twelve bets follow
  } else {
    // The cell as every repaint of the page shows it: the number and its sign.
    const int digits = static_cast<int>(s.t.areas().area(area::TIPOLOTE).field("NO_DIGITOS").asNumber());
    paintSignedNumber(s, st.row, st.column, cellNumber(st.number, digits), st.chosenSign);
  }
  return true;
}

// The blocked test, the game mode and, where the mode's numbers carry names, the
// sign; false when the number is dropped on the way.
bool settleModeAndSign(shell::Session& s, SalesState& st, ShownAnswer& shown) {
  if (droppedAsBlocked(s, st) || !gameMode(s, st)) return false;
  if (st.namedNumbers) return signMenu(s, st, shown);
  st.chosenSign = " ";
  st.betSign = " ";
  return true;
}

// A number without "*": the blocked test, the game mode and the sign (a blank one after a series is dropped there).
NumberOutcome plainNumber(shell::Session& s, SalesState& st, ShownAnswer& shown) {
  if (!settleModeAndSign(s, st, shown)) return NumberOutcome::Restart;
  return NumberOutcome::Amount;
}

// A run: blocked test, game mode and sign first, so that the run check reads the sold amounts
// under the sign the run will carry; then the check, which keeps it one bet or sells a series.
NumberOutcome run(shell::Session& s, SalesState& st, ShownAnswer& shown) {
  if (!settleModeAndSign(s, st, shown)) return NumberOutcome::Restart;
  if (st.chosenSign == "D") {  // all signs: one run per sign, each through the run check
    sellUnderAllSigns(s, st, st.number, st.amount);
    st.resume = Resume::AtNumber;  // on to the number field, as after any bet
    return NumberOutcome::Restart;
  }
  if (passesRunCheck(s, st, st.lottery, st.mode, st.number, st.amount, st.chosenSign)) {
    const uint8_t attr = rt::firstPairAttr(s.g.colrvent);
    s.t.screen().write(st.row, st.column + 4, st.number, attr);
    s.t.screen().write(st.row, st.column + 8, st.amount.picture("999.99"), attr);
    return NumberOutcome::JoinRun;
  }
  sellRunAsTenBets(s, st, st.number);
  return plainNumber(s, st, shown);
}

}  // namespace

std::string modeOf(std::string_view number) {
  return std::to_string(rt::trim(number).size() % 10);
}

bool blockedToday(shell::Session& s, const std::string& lottery, int value, rt::Date today) {
  rt::WorkArea& a = s.t.areas().area(area::BLOQUEO);
  const std::string code = dictionary::lotteryCode(lottery);
  for (a.goTop(); !a.eof(); a.skip()) {
    if (dictionary::lotteryCode(a.field("LOTERIA").asText()) == code &&
        static_cast<int>(a.field("NUMERO").asNumber()) == value && a.field("FECHA").asDate() == today)
      return true;
  }
  return false;
}

int readNumber(shell::Session& s, SalesState& st) {
  showUnsold(s, st);
  rt::Screen& scr = s.t.screen();
  s.t.say(st.row, st.column + 3, "     ");  // a signed bet's number and sign too
  rt::forms::FormInput& forms = s.t.forms();
  rt::Value value = rt::Value::text(st.number);
  forms.add(rt::forms::Field::over(st.row, st.column + 4, "N", value, "@K!",
                                   [&value] { return isValidNumberText(value.asText()); }));
  forms.read("VENTAS6");
  st.number = rt::padRight(value.asText(), 3);
  int key = forms.lastExitKey();
  if (st.number[0] == 'V' || st.number[0] == 'v') key = pickLottery(s, st);
  const uint8_t attr = rt::firstPairAttr(s.g.colrvent);
  scr.write(st.row, st.column + 4, "     ", attr);
  scr.write(st.row, st.column + 4, st.number, attr);
  return key;
}

int passNumber(shell::Session& s, SalesState& st, int key) {
  s.t.say(st.row, st.column + 3, "     ");
  const uint8_t attr = rt::firstPairAttr(s.g.colrvent);
  s.t.screen().write(st.row, st.column + 4, "     ", attr);
  s.t.screen().write(st.row, st.column + 4, st.number, attr);
  return key;
}

NumberOutcome settleNumber(shell::Session& s, SalesState& st, ShownAnswer& shown) {
  if (rt::trim(st.number).size() <= 1) return NumberOutcome::Restart;
  if (!shell::isRun(st.number)) return plainNumber(s, st, shown);

  rt::Screen& scr = s.t.screen();
  const int row = st.bottomRow - 6;
  const std::string savedRow = scr.save(row, 3, row, 42);
  s.t.say(row, 3, std::string(39, ' '));
  scr.write(row, 3, shell::runRangeText(st.number), rt::firstPairAttr(s.g.colvauxi));
  readRunAmount(s, st, shown);
  NumberOutcome out;
  if (shell::countStars(st.number) > 1) {
    sellRunAsTenBets(s, st, st.number);
    scr.restore(row, 3, row, 42, savedRow);
    return plainNumber(s, st, shown);
  }
  out = run(s, st, shown);
  scr.restore(row, 3, row, 42, savedRow);
  return out;
}

}  // namespace sales
