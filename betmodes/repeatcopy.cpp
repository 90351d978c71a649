// Copies of the source lottery's bets into the target lotteries, each checked against its limits.
#include "betmodes/repeatcopy.h"

#include <optional>

#include "dictionary/lotterycode.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/value/money.h"
#include "runtime/value/text.h"
#include "sales/betsign.h"
#include "sales/limitcheck.h"
#include "shell/bettexts.h"
#include "shell/session.h"

namespace betmodes {

namespace {

// A number without "*": the amount it may join with under the rule of `step`, or none when
// refused (the message shown).
std::optional<rt::Money> checkedNumber(shell::Session& s, sales::SalesState& st, sales::LimitCheck& check,
                                       const sales::LimitBet& bet, int digits, sales::LimitStep step) {
  const sales::LimitOutcome o = sales::checkNoting(st, check, sales::limitRule(step), bet);
  if (o.verdict == sales::LimitVerdict::Pass) return o.amount;
  sales::showOutcome(s, o, rt::expr::NTOS(bet.number, digits), 35, 2);
  if (o.verdict == sales::LimitVerdict::Cut) return o.amount;
  return std::nullopt;
}

// A run: the amount it may join with, or none when the run check refuses it.
std::optional<rt::Money> checkedRun(shell::Session& s, sales::SalesState& st, sales::LimitCheck& check,
                                    const sales::LimitBet& bet, const std::string& run) {
  const sales::LimitFacts f = check.lookup(sales::limitRule(sales::LimitStep::BetMode), bet);
  if (f.des) return bet.amount;  // lays off with no lay-off limit: no test
  if (!sales::passesRunCheck(s, st, bet.lottery, bet.mode, run, bet.amount, bet.sign)) return std::nullopt;
  return st.amount;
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
      rt::Money amount = mode == "3" ? target.triples : target.terminals;
      if (amount == rt::Money()) amount = st.ticket[j].amount;
      const int digits = sales::modeDigits(s, target.code, mode);
      // The copy takes the sign the target's draw pays it under, or does not join.
      const std::vector<std::string> signs = sales::payableSigns(s, target.code, st.ticket[j].sign);
      if (signs.empty()) sales::tellSignNeeded(s, target.code, number);
      const sales::LimitStep step = signs.size() > 1 ? sales::LimitStep::SignOfAll : sales::LimitStep::BetMode;
      for (const std::string& sign : signs) {
        const sales::LimitBet bet{target.code, mode, shell::numberValue(number), sign, amount};
        const bool run = shell::isRun(number);
        const std::optional<rt::Money> allowed =
            run ? checkedRun(s, st, check, bet, number) : checkedNumber(s, st, check, bet, digits, step);
        if (allowed) st.ticket.push_back({target.code, mode, number, *allowed, sign});
      }
    }
  }
}

}  // namespace betmodes
