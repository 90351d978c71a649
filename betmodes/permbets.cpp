// The generation of the permutation bets and the limit check of each.
#include "betmodes/permbets.h"

#include "runtime/screen/colour.h"
#include "runtime/screen/screen.h"
#include "runtime/value/number.h"
#include "sales/betlist.h"
#include "sales/betsign.h"
#include "shell/bettexts.h"
#include "shell/session.h"
#include "shell/windows.h"

namespace betmodes {

namespace {

// The limit window of a refusal or a cut, drawn and taken away at once: the seller reads the
// outcome from `unsold`.
void flashLimitWindow(shell::Session& s, const sales::LimitOutcome& o, const std::string& number) {
  // Saves the whole screen first, so one restore at the end wipes the window drawn below.
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  shell::openWindow(s, 10, 20, 15, 60, "E r r o r", {}, s.g.colvauxi, s.g.coltitle, s.g.colvauxi);
  int column = 0;
  // limitMessage picks the text and, through `column`, where it starts on row 13.
  const std::string message = sales::limitMessage(o, &column);
  s.t.say(13, column, message);
  // Only a cut shows the number, at row 14, column 35.
  if (o.verdict == sales::LimitVerdict::Cut) s.t.say(14, 35, number);
  // The colour goes back to colvent before the restore, so the window vanishes with no key wait
  // and later writes use the sales colour.
  scr.setColour(s.g.colvent);
  scr.restoreAll(saved);
}

}  // namespace

void addPermutedBet(shell::Session& s, sales::SalesState& st, sales::LimitCheck& check, const Permutation& p,
                    const std::vector<std::string>& signs, const std::string& number) {
  // All signs are twelve bets, each checked under its own sign as the sales screen checks them.
  const sales::LimitStep step = signs.size() > 1 ? sales::LimitStep::SignOfAll : sales::LimitStep::BetMode;
  // Each sign gets its own check and possibly its own bet, so with the twelve signs one number can
  // add up to twelve bets and move st.position twelve times.
  for (const std::string& sign : signs) {
    const sales::LimitBet bet{p.lottery, "3", shell::numberValue(number), sign, p.fullAmount};
    const sales::LimitOutcome o = sales::checkNoting(st, check, sales::limitRule(step), bet);
    if (o.verdict != sales::LimitVerdict::Pass) {
      flashLimitWindow(s, o, number);
      if (o.verdict == sales::LimitVerdict::Cut)
        st.unsold.push_back("Queda  -> " + number + "x" + sales::amountText(o.amount));
      else
        st.unsold.push_back("No Hay -> " + number);
    }
    // The verdict alone does not decide: any checked amount above zero joins the ticket, and a cut
    // joins with its reduced amount.
    if (o.amount <= rt::Money()) continue;
    st.ticket.push_back({p.lottery, "3", number, o.amount, sign});
    ++st.position;
  }
}

void addDoubledDigitOrders(shell::Session& s, sales::SalesState& st, sales::LimitCheck& check,
                           const Permutation& p, const std::vector<std::string>& signs, const std::string& t,
                           int pos1, int pos2, int _cnum) {
  // Each of the three orders goes through the same signs and the shared check, in the order
  // threeOrders gives them.
  for (const std::string& order : config::threeOrders(t, pos1, pos2)) addPermutedBet(s, st, check, p, signs, order);
  if (_cnum == 3) endPermutation(s, st, p.lottery);
}

void generatePermutations(shell::Session& s, sales::SalesState& st, const Permutation& p) {
  s.t.screen().write(12, 23, "Espere ...", rt::firstPairAttr(s.g.colrvent));
  // One check object serves every bet of this generation.
  sales::LimitCheck check(s.t.areas(), s.t.clock().today());
  const std::string& text = p.number.text;
  const int digits = p.number.digits;
  // The bets take the sign the lottery's draw pays them under; without one none is made.
  const std::vector<std::string> signs = sales::payableSigns(s, p.lottery, p.sign);
  if (signs.empty()) {
    sales::tellSignNeeded(s, p.lottery, text);
    endPermutation(s, st, p.lottery);
    return;
  }
  // A pos1 of 0 from doubledDigit means no repeated digit, so the number falls through to the
  // Normal and Morochos tables.
  if (digits == 3 && static_cast<int>(text.size()) == 3) {
    const auto [pos1, pos2] = config::doubledDigit(text);
    if (pos1 != 0) {
      addDoubledDigitOrders(s, st, check, p, signs, text, pos1, pos2, 3);
      return;
    }
  }
  if (p.kind == 'N' || p.kind == 'A') {
    for (const std::string& triple : config::permutations(text, config::PermutationKind::Normal))
      addPermutedBet(s, st, check, p, signs, triple);
  }
  if ((p.kind == 'M' || p.kind == 'A') && static_cast<int>(text.size()) == digits) {
    for (int entry : config::morochosTable(digits)) {
      // Each entry holds 1-based positions, hundreds for the doubled digit and units for the
      // other: entry 102 over "4567" gives doubled '4', other '5', so the triple "445".
      const char doubled = text[static_cast<size_t>(entry / 100 - 1)];
      const char other = text[static_cast<size_t>(entry % 10 - 1)];
      addDoubledDigitOrders(s, st, check, p, signs, std::string{doubled, doubled, other}, 1, 2, digits);
    }
  }
  endPermutation(s, st, p.lottery);
}

void endPermutation(shell::Session& s, sales::SalesState& st, const std::string& lottery) {
  sales::showFreePosition(s, st);
  st.lottery = lottery;
}

}  // namespace betmodes
