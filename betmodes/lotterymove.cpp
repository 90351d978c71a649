// The move of one lottery's bets into another, with the limit check of the lottery moved to.
#include "betmodes/lotterymove.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "runtime/expr/keyfuncs.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "sales/limitcheck.h"
#include "sales/runcheck.h"
#include "shell/bettexts.h"
#include "shell/session.h"

namespace betmodes {

namespace {

// The check of bet j as a bet of `target`: the amount it may keep in cents, or -1 when refused.
// A run is checked as its ten numbers; a cut on one number holds for the numbers after it.
int64_t allowedCents(shell::Session& s, sales::SalesState& st, sales::LimitCheck& check, size_t j,
                     const std::string& target) {
  const shell::Bet& held = st.ticket[j];
  const bool run = held.number.find('*') != std::string::npos;
  const int digits = sales::modeDigits(s, target, held.mode);
  int64_t cents = rt::toCents(held.amount);
  for (int d = 0; d <= (run ? 9 : 0); ++d) {
    const sales::LimitBet bet{target, held.mode, shell::runNumber(held.number, d), rt::padRight(held.sign, 1),
                              cents};
    const sales::LimitOutcome o = sales::checkNoting(st, check, sales::limitRule(sales::LimitStep::BetMode), bet);
    if (o.verdict == sales::LimitVerdict::Pass) continue;
    sales::showOutcome(s, o, rt::expr::NTOS(bet.number, digits), 35, 2);
    if (o.verdict != sales::LimitVerdict::Cut) return -1;
    cents = o.amountCents;
  }
  return cents;
}

}  // namespace

int moveBets(shell::Session& s, sales::SalesState& st, const std::string& source, const std::string& target) {
  std::vector<shell::Bet>& tk = st.ticket;
  const size_t count = tk.size();
  sales::LimitCheck check(s.t.areas(), s.t.clock().today(), s.g.nolista);
  std::vector<bool> refused(count, false);
  for (size_t j = 0; j < count; ++j) {
    if (rt::padRight(tk[j].lottery, 3) != source) continue;
    const int64_t cents = allowedCents(s, st, check, j, target);
    if (cents < 0) {
      refused[j] = true;
      continue;
    }
    tk[j].lottery = target;
    if (cents != rt::toCents(tk[j].amount)) tk[j].amount = rt::fromCents(cents);  // cut to the rest
  }
  // The refused bets leave the ticket; the others keep their order.
  size_t kept = 0;
  for (size_t j = 0; j < count; ++j) {
    if (refused[j]) continue;
    if (kept != j) tk[kept] = std::move(tk[j]);
    ++kept;
  }
  tk.resize(kept);
  return static_cast<int>(count - kept);
}

}  // namespace betmodes
