// Copies of the source lottery's bets into the target lotteries, each checked against its limits.
#include "betmodes/repeatcopy.h"

#include "dictionary/lotterycode.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "sales/betsign.h"
#include "sales/limitcheck.h"
#include "shell/bettexts.h"
#include "shell/session.h"

namespace betmodes {

namespace {

// A number without "*": the amount it may join with under the rule of `step`, or -1 when refused
// (the message shown).
int64_t checkedNumber(shell::Session& s, sales::SalesState& st, sales::LimitCheck& check,
                      const sales::LimitBet& bet, int digits, sales::LimitStep step) {
  const sales::LimitOutcome o = sales::checkNoting(st, check, sales::limitRule(step), bet);
  if (o.verdict == sales::LimitVerdict::Pass) return o.amountCents;
  sales::showOutcome(s, o, rt::expr::NTOS(bet.number, digits), 35, 2);
  return o.verdict == sales::LimitVerdict::Cut ? o.amountCents : -1;
}

// A run: the amount it may join with, or -1 when the run check refuses it.
int64_t checkedRun(shell::Session& s, sales::SalesState& st, sales::LimitCheck& check,
                   const sales::LimitBet& bet, const std::string& run) {
  const sales::LimitFacts f = check.lookup(sales::limitRule(sales::LimitStep::BetMode), bet);
  if (f.des) return bet.amountCents;  // lays off with no lay-off limit: no test
  if (!sales::passesRunCheck(s, st, bet.lottery, bet.mode, run, rt::Money::ofCents(bet.amountCents), bet.sign))
    return -1;
  return st.amount.cents();
}

}  // namespace

void copyBets(shell::Session& s, sales::SalesState& st, const std::string& source,
              const std::vector<RepeatTarget>& queue) {
  sales::LimitCheck check(s.t.areas(), s.t.clock().today());
  const size_t held = st.ticket.size();
  for (const RepeatTarget& target : queue) {
    for (size_t j = 0; j < held; ++j) {
      if (dictionary::lotteryCode(st.ticket[j].lottery) != source) continue;
      const std::string mode = st.ticket[j].mode;
      const std::string number = st.ticket[j].number;
      int64_t cents = rt::toCents(mode == "3" ? target.triples : target.terminals);
      if (cents == 0) cents = st.ticket[j].amount.cents();
      const int digits = sales::modeDigits(s, target.code, mode);
      // The copy takes the sign the target's draw pays it under, or does not join.
      const std::vector<std::string> signs = sales::payableSigns(s, target.code, st.ticket[j].sign);
      if (signs.empty()) sales::tellSignNeeded(s, target.code, number);
      const sales::LimitStep step = signs.size() > 1 ? sales::LimitStep::SignOfAll : sales::LimitStep::BetMode;
      for (const std::string& sign : signs) {
        const sales::LimitBet bet{target.code, mode, shell::numberValue(number), sign, cents};
        const bool run = shell::isRun(number);
        const int64_t allowed =
            run ? checkedRun(s, st, check, bet, number) : checkedNumber(s, st, check, bet, digits, step);
        if (allowed >= 0) st.ticket.push_back({target.code, mode, number, rt::Money::ofCents(allowed), sign});
      }
    }
  }
}

}  // namespace betmodes
