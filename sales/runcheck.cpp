// The ten numbers of a run tested against their limits for one common amount.
#include "sales/runcheck.h"

#include "shell/bettexts.h"
#include "shell/errorwindow.h"
#include "shell/session.h"

namespace sales {

RunAmounts runAmounts(LimitCheck& check, const std::string& lottery, const std::string& mode,
                      std::string_view run, rt::Money amount, const std::string& sign,
                      LimitStep step) {
  const LimitRule rule = limitRule(step);
  RunAmounts out;
  // Every number is checked at the full requested amount, not at an amount an earlier number cut.
  for (int d = 0; d <= 9; ++d) {
    LimitBet bet{lottery, mode, shell::runNumber(run, d), sign, amount};
    const LimitFacts f = check.lookup(rule, bet);
    // This is overwritten on every pass, so it ends with the facts of the tenth number.
    out.last = f;
    const rt::Money take = LimitCheck::judge(rule, f, amount).amount;  // 0 when refused
    // A refused number adds nothing here, so one refusal leaves nine amounts and commonAmount then
    // gives none.
    if (take > rt::Money()) out.amounts.push_back(take);
  }
  return out;
}

std::optional<rt::Money> commonAmount(const std::vector<rt::Money>& amounts) {
  // Ten amounts of 5.00 give 5.00; nine amounts, or a 4.00 among 5.00s, give none.
  if (amounts.size() != 10) return std::nullopt;
  for (rt::Money a : amounts)
    if (a != amounts.front()) return std::nullopt;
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
  // The ten marks go in columns 24, 26 and so on up to 42.
  for (int d = 0; d <= 9; ++d) s.t.say(row, 24 + 2 * d, "\xfe");  // progress marks
  scr.setColour(colour);

  LimitCheck check(s.t.areas(), s.t.clock().today());
  // The index passed is −1 at the free position, else position − 1.
  check.countTicket(&st.ticket, st.ticket.size(), st.atFree() ? -1 : st.position - 1);
  const RunAmounts r = runAmounts(check, lottery, mode, run, amount, sign, step);
  // These are stored in st even when the run check then fails.
  st.layOff = r.last.des;
  st.limit = r.last.limit;
  st.sold = r.last.sold;
  // NUM_JUGA is left as the selected area.
  s.t.areas().select(area::NUM_JUGA);

  const std::optional<rt::Money> found = commonAmount(r.amounts);
  if (!found) return false;
  const rt::Money common = *found;
  // If 5.00 is asked and all ten numbers allow 3.00, the window shows 3.00 and st.amount becomes
  // 3.00.
  if (amount > common)
    shell::showErrorWindow(s, shell::runRangeText(run) + " queda por " + amountText(common), 27, "", 0, 3);
  st.amount = common;
  return true;
}

}  // namespace sales
