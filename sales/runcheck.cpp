// The ten numbers of a run tested against their limits for one common amount.
#include "sales/runcheck.h"

#include "shell/bettexts.h"
#include "shell/errorwindow.h"
#include "shell/session.h"

namespace sales {

RunAmounts runAmounts(LimitCheck& check, const std::string& lottery, const std::string& mode,
                      std::string_view run, int64_t amountCents, const std::string& sign,
                      LimitStep step) {
  const LimitRule rule = limitRule(step);
  RunAmounts out;
  for (int d = 0; d <= 9; ++d) {
    LimitBet bet{lottery, mode, shell::runNumber(run, d), sign, amountCents};
    const LimitFacts f = check.lookup(rule, bet);
    out.last = f;
    const int64_t take = LimitCheck::judge(rule, f, amountCents).amountCents;  // 0 when refused
    if (take > 0) out.amounts.push_back(take);
  }
  return out;
}

int64_t commonAmount(const std::vector<int64_t>& amounts) {
  if (amounts.size() != 10) return -1;
  for (int64_t a : amounts)
    if (a != amounts.front()) return -1;
  return amounts.front();
}

bool passesRunCheck(shell::Session& s, SalesState& st, const std::string& lottery, const std::string& mode,
                    const std::string& run, rt::Money amount, const std::string& sign) {
  return runCheck(s, st, lottery, mode, run, amount, sign, LimitStep::Run);
}

bool runCheck(shell::Session& s, SalesState& st, const std::string& lottery, const std::string& mode,
              const std::string& run, rt::Money amount, const std::string& sign, LimitStep step) {
  rt::Screen& scr = s.t.screen();
  const int row = st.bottomRow - 6;
  scr.setCursor(row, 23);
  const std::string colour = scr.colourText();
  scr.setColour(s.g.colvauxi);
  for (int d = 0; d <= 9; ++d) s.t.say(row, 24 + 2 * d, "\xfe");  // progress marks
  scr.setColour(colour);

  LimitCheck check(s.t.areas(), s.t.clock().today());
  check.countTicket(&st.ticket, st.ticket.size(), st.atFree() ? -1 : st.position - 1);
  const RunAmounts r = runAmounts(check, lottery, mode, run, amount.cents(), sign, step);
  st.layOff = r.last.des;
  st.limit = rt::Money::ofCents(r.last.limitCents);
  st.sold = rt::Money::ofCents(r.last.soldCents);
  s.t.areas().select(area::NUM_JUGA);

  const int64_t cents = commonAmount(r.amounts);
  if (cents < 0) return false;
  const rt::Money common = rt::Money::ofCents(cents);
  if (amount > common)
    shell::showErrorWindow(s, shell::runRangeText(run) + " queda por " + amountText(common), 27, "", 0, 3);
  st.amount = common;
  return true;
}

}  // namespace sales
