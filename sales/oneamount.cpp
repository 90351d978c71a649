// One amount for all bets (F4): the window, the amount field and the check of every bet.
#include "sales/oneamount.h"

#include <algorithm>
#include <optional>
#include <string>

#include "runtime/expr/keyfuncs.h"
#include "runtime/forms/field.h"
#include "runtime/keys/keys.h"
#include "runtime/screen/screen.h"
#include "runtime/value/text.h"
#include "sales/betlist.h"
#include "sales/limitcheck.h"
#include "sales/runcheck.h"
#include "shell/bettexts.h"
#include "shell/keyline.h"
#include "shell/session.h"
#include "shell/windows.h"

namespace sales {

namespace {

// The amount the bet may take under the new amount, or none when it keeps its former one; a
// refusal or cut is shown.
std::optional<rt::Money> allowedAmount(shell::Session& s, SalesState& st, LimitCheck& check, size_t j, rt::Money amount) {
  // Each bet is checked at the new amount, not at the amount it holds now.
  const shell::Bet& held = st.ticket[j];
  const std::string& text = held.number;
  const bool run = shell::isRun(text);
  rt::Money allowed = amount;
  // A plain number takes one pass with d = 0; a run takes ten passes, d = 0 … 9, one for each
  // number runNumber gives for it.
  for (int d = 0; d <= (run ? 9 : 0); ++d) {
    // The sign is padded to one character, so an empty sign is checked as a blank.
    const LimitBet bet{held.lottery, held.mode, shell::runNumber(text, d), rt::padRight(held.sign, 1), amount};
    const LimitOutcome o = checkNoting(st, check, limitRule(LimitStep::BetMode), bet);
    if (o.verdict == LimitVerdict::Pass) continue;
    // Any verdict other than Pass or Cut ends the walk, so the bet keeps its former amount and the
    // run's later numbers are neither checked nor shown.
    if (o.verdict != LimitVerdict::Cut) {
      showOutcome(s, o, "", 0, 1);
      return std::nullopt;
    }
    showOutcome(s, o, rt::expr::NTOS(bet.number, 3), 35, 1);
    // The smallest cut wins: with a new amount of 5.00 and numbers cut to 3.00 and 2.50, the bet
    // takes 2.50.
    allowed = std::min(allowed, o.amount);
  }
  return allowed;
}

const char* const kOneAmountKeys = "Monto de todas las jugadas  [Enter] Lo pone  [Esc] Vuelve al ticket";
const char* const kWholeTenths = "El monto va en d\x82" "cimos: 2.50, no 2.55";

}  // namespace

// Zero passes; 2.50 has 250 cents and passes, while 2.55 leaves a remainder of 5 and is refused.
bool validNewAmount(rt::Money amount) { return amount >= rt::Money() && amount.cents() % 10 == 0; }

void changeAllAmounts(shell::Session& s, SalesState& st) {
  // With no bets the window is never opened, because ticket.back() below needs at least one bet.
  if (st.bets() == 0) {
    st.lottery = "   ";
    return;
  }
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  shell::ventWindow(s, 10, 20, 15, 36, "Cambiar Monto");
  s.t.say(13, 22, "Bs.=");
  // The field starts at the last bet's amount, with two decimals.
  rt::Value value = rt::Value::number(st.ticket.back().amount.number(), 2);
  shell::keyLine(s, kOneAmountKeys);
  rt::forms::FormInput& forms = s.t.forms();
  forms.add(rt::forms::Field::over(13, 27, "BS", value, "999.99", [&s, &value] {
    // The typed number is rounded to cents before the tenths test, and a refusal puts the reason
    // on the why-line.
    if (validNewAmount(rt::Money::nearest(value.asNumber()))) return true;
    shell::whyLine(s, kWholeTenths);
    return false;
  }));
  forms.read("CAMB_BS");
  if (forms.lastExitKey() == rt::key::Esc) {
    scr.restoreAll(saved);
    return;
  }
  const rt::Money amount = rt::Money::nearest(value.asNumber());
  st.lottery = st.ticket.back().lottery;
  st.mode = st.ticket.back().mode;
  st.amount = amount;
  st.number = "   ";
  st.betSign = " ";
  // The page is cleared and the total zeroed before the bets are walked; showFreePosition repaints
  // it afterwards.
  scr.restoreAll(st.emptyScreen);
  st.row = 5;
  st.column = 2;
  st.total = rt::Money();
  // One LimitCheck serves every bet of the walk.
  LimitCheck check(s.t.areas(), s.t.clock().today());
  for (size_t j = 0; j < st.ticket.size(); ++j) {
    // No value means a refusal, and the bet keeps its former amount.
    if (const std::optional<rt::Money> allowed = allowedAmount(s, st, check, j, amount)) st.ticket[j].amount = *allowed;
  }
  showFreePosition(s, st);
  // This is set again after the repaint, so the entry goes on with the last bet's lottery.
  st.lottery = st.ticket.back().lottery;
}

}  // namespace sales
