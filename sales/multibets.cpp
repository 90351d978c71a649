// A series of ten and a number on all signs, each bet through the limit check.
#include "sales/multibets.h"

#include <algorithm>

#include "dictionary/codes.h"
#include "dictionary/keys.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "sales/betlist.h"
#include "sales/limitcheck.h"
#include "sales/numberentry.h"
#include "sales/runcheck.h"
#include "shell/bettexts.h"
#include "shell/session.h"

namespace sales {
namespace {

struct ModeFacts {
  bool found = false;
  int digits = 0;
  bool signs = false;
};

ModeFacts modeFacts(shell::Session& s, const std::string& lottery, const std::string& mode) {
  rt::WorkArea& a = s.t.areas().area(area::TIPOLOTE);
  ModeFacts f;
  f.found = a.seek(rt::Value::text(dictionary::modeKey(lottery, mode)));
  f.digits = static_cast<int>(a.field("NO_DIGITOS").asNumber());
  f.signs = a.field("DESC_X_NUM").asLogical();
  return f;
}

// The check of one number of a series or of a sign; the window for a refusal or a cut. Returns
// the amount the bet takes (0: no bet).
rt::Money checkOne(shell::Session& s, SalesState& st, LimitStep step, const LimitBet& bet, int digits) {
  LimitCheck check(s.t.areas(), s.t.clock().today());
  const LimitOutcome o = checkNoting(st, check, limitRule(step), bet);
  if (o.verdict != LimitVerdict::Pass) showOutcome(s, o, rt::expr::NTOS(bet.number, digits), 35, 2);
  return o.amount;
}

// The value of the number a run or series text gives with `digit` in place of every "*", cut to
// the mode's `digits` ("45*" with 3 gives 453; a terminal run "1* " with 2 gives 13).
int seriesValue(const std::string& number, int digit, int digits) {
  return shell::numberValue(rt::trimLeft(shell::runWith(number, digit)).substr(0, static_cast<size_t>(digits)));
}

}  // namespace

std::string betNumberText(int value, int digits) {
  std::string text = rt::expr::NTOS(value, digits);
  return rt::padRight(text, 3);
}

void sellRunAsTenBets(shell::Session& s, SalesState& st, std::string& number) {
  const std::string mode = modeOf(number);
  const ModeFacts f = modeFacts(s, st.lottery, mode);
  if (f.found && f.digits > 0) {
    const std::string sign = f.signs ? "1" : " ";
    for (int d = 0; d <= 9; ++d) {
      const int value = seriesValue(number, d, f.digits);
      const LimitBet bet{st.lottery, mode, value, sign, st.amount};
      const rt::Money take = checkOne(s, st, LimitStep::SeriesNumber, bet, f.digits);
      if (take > rt::Money()) st.ticket.push_back({st.lottery, mode, betNumberText(value, f.digits), take, sign});
    }
  }
  if (st.bets() > 0) {
    st.lottery = st.ticket.back().lottery;
    st.mode = st.ticket.back().mode;
    st.amount = st.ticket.back().amount;
  }
  number = "   ";
  st.number = "   ";
  s.t.screen().restoreAll(st.emptyScreen);
  st.row = 5;
  st.column = 2;
  st.total = rt::Money();
  showFreePosition(s, st);
}

void sellUnderAllSigns(shell::Session& s, SalesState& st, const std::string& number, rt::Money amount) {
  const std::string mode = modeOf(number);
  const ModeFacts f = modeFacts(s, st.lottery, mode);
  const int stars = shell::countStars(number);
  if (f.found && f.digits > 0 && stars == 0) {
    const int value = shell::numberValue(rt::trimLeft(number).substr(0, static_cast<size_t>(f.digits)));
    for (const char code : dictionary::kZodiacSignCodes) {
      const std::string sign(1, code);
      st.chosenSign = sign;
      st.betSign = sign;
      const LimitBet bet{st.lottery, mode, value, sign, amount};
      st.chosenSign = "D";
      const rt::Money take = checkOne(s, st, LimitStep::SignOfAll, bet, f.digits);
      if (take > rt::Money()) st.ticket.push_back({st.lottery, mode, betNumberText(value, f.digits), take, sign});
    }
  } else if (f.found && f.digits > 0 && stars == 1) {
    // A run stays one bet per sign when the run check lets it: its own ten numbers, checked under
    // that sign's maxima. A sign it refuses sells those ten numbers as ten bets of that sign, each
    // checked, as a run typed with one sign does.
    const std::string run = rt::padRight(number, 3);
    for (const char code : dictionary::kZodiacSignCodes) {
      const std::string sign(1, code);
      st.chosenSign = sign;
      st.betSign = sign;
      const bool kept = runCheck(s, st, st.lottery, mode, run, amount, sign, LimitStep::RunOnSignOfAll);
      st.chosenSign = "D";
      if (kept && st.amount > rt::Money()) {
        st.ticket.push_back({st.lottery, mode, run, st.amount, sign});
      } else if (!kept) {
        for (int d = 0; d <= 9; ++d) {
          const int value = seriesValue(run, d, f.digits);
          const LimitBet bet{st.lottery, mode, value, sign, amount};
          const rt::Money take = checkOne(s, st, LimitStep::SignOfAll, bet, f.digits);
          if (take > rt::Money()) st.ticket.push_back({st.lottery, mode, betNumberText(value, f.digits), take, sign});
        }
      }
      st.amount = amount;
    }
  }
  st.chosenSign = "D";
  repaintBets(s, st);
  st.position = st.bets() + 1;
}

}  // namespace sales
