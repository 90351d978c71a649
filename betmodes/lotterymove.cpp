// The move of one lottery's bets into another, with the limit check of the lottery moved to.
#include "betmodes/lotterymove.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "dictionary/lotterycode.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "sales/betsign.h"
#include "sales/limitcheck.h"
#include "sales/runcheck.h"
#include "shell/bettexts.h"
#include "shell/session.h"

namespace betmodes {

namespace {

// The check of bet `held` as a bet of `target` under `sign` by the rule of `step`: the amount it
// may keep, or none when refused. A run is checked as its ten numbers; a cut on one number holds
// for the numbers after it.
std::optional<rt::Money> allowedAmount(shell::Session& s, sales::SalesState& st, sales::LimitCheck& check,
                                       const shell::Bet& held, const std::string& target, const std::string& sign,
                                       sales::LimitStep step) {
  const bool run = shell::isRun(held.number);
  const int digits = sales::modeDigits(s, target, held.mode);
  rt::Money amount = held.amount;
  for (int d = 0; d <= (run ? 9 : 0); ++d) {
    const sales::LimitBet bet{target, held.mode, shell::runNumber(held.number, d), sign, amount};
    const sales::LimitOutcome o = sales::checkNoting(st, check, sales::limitRule(step), bet);
    if (o.verdict == sales::LimitVerdict::Pass) continue;
    sales::showOutcome(s, o, rt::expr::NTOS(bet.number, digits), 35, 2);
    if (o.verdict != sales::LimitVerdict::Cut) return std::nullopt;
    amount = o.amount;
  }
  return amount;
}

}  // namespace

int moveBets(shell::Session& s, sales::SalesState& st, const std::string& source, const std::string& target) {
  const size_t count = st.ticket.size();
  sales::LimitCheck check(s.t.areas(), s.t.clock().today());
  // The ticket as the move leaves it: the bets of other lotteries as they were, each moved bet in
  // its place under the sign the target's draw pays it (twelve for all signs), the refused ones out.
  std::vector<shell::Bet> moved;
  moved.reserve(count);
  int refused = 0;
  for (size_t j = 0; j < count; ++j) {
    const shell::Bet& held = st.ticket[j];
    if (dictionary::lotteryCode(held.lottery) != source) {
      moved.push_back(held);
      continue;
    }
    const std::vector<std::string> signs = sales::payableSigns(s, target, held.sign);
    if (signs.empty()) sales::tellSignNeeded(s, target, held.number);
    const sales::LimitStep step = signs.size() > 1 ? sales::LimitStep::SignOfAll : sales::LimitStep::BetMode;
    bool joined = false;
    for (const std::string& sign : signs) {
      const std::optional<rt::Money> allowed = allowedAmount(s, st, check, held, target, sign, step);
      if (!allowed) continue;
      shell::Bet bet = held;
      bet.lottery = target;
      bet.sign = sign;
      bet.amount = *allowed;  // cut to the rest, or as it was
      moved.push_back(std::move(bet));
      joined = true;
    }
    if (!joined) ++refused;
  }
  st.ticket = std::move(moved);
  return refused;
}

}  // namespace betmodes
