// The terminals of the triples (F3): the amount window, the run over the ticket's triples with
// the mode's own copy of the sale-limit check, and the repaint of the sales screen.
#include "betmodes/tripleterminals.h"

#include <optional>
#include <string>

#include "dictionary/keys.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/forms/field.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "sales/betlist.h"
#include "sales/betsign.h"
#include "sales/functionkeys.h"
#include "sales/limitcheck.h"
#include "sales/salestate.h"
#include "shell/bettexts.h"
#include "shell/errorwindow.h"
#include "shell/keyline.h"
#include "shell/session.h"
#include "shell/windows.h"

namespace betmodes {
namespace {

using sales::LimitVerdict;

// Asks the amount over st.amount; false when the seller left with Esc (st.amount untouched).
bool askAmount(shell::Session& s, sales::SalesState& st) {
  shell::ventWindow(s, 8, 25, 11, 55, "Terminales de triples");
  s.t.say(10, 26, "Terminales x");
  shell::keyLine(s, "Monto de cada terminal  [Enter] Los agrega al ticket  [Esc] Vuelve al ticket");
  rt::Value value = rt::Value::number(st.amount.number(), 2);
  rt::forms::FormInput& forms = s.t.forms();
  forms.add(rt::forms::Field::over(10, 39, "B", value, "999.99",
                                   [&value] { return sales::validAmount(value.asNumber()); }));
  forms.read("CAP_TERM");
  if (forms.lastExit() == rt::forms::Exit::Escape) return false;
  // A hot key ends the form without the validity condition; what was typed then only counts when
  // it holds (the form keeps the old value otherwise), so a negative amount never gets here.
  if (sales::validAmount(value.asNumber())) st.amount = rt::Money::nearest(value.asNumber());
  return true;
}

// True when the bet's lottery and mode are a triple game (NO_DIGITOS 3 in TIPOLOTE).
bool isTriple(shell::Session& s, const std::string& lottery, const std::string& mode) {
  rt::WorkArea& modes = s.t.areas().area(sales::area::TIPOLOTE);
  if (!modes.isOpen()) return false;
  if (!modes.seek(rt::Value::text(dictionary::modeKey(lottery, mode)))) return false;
  return static_cast<int>(modes.field("NO_DIGITOS").asNumber()) == 3;
}

// The mode's message window: row 14 holds the terminal as two digits from column 35; the rest of
// a cut is shown as a whole number; the key wait is 2 seconds.
void showRefusal(shell::Session& s, const sales::LimitOutcome& o, int number) {
  int column = 0;
  std::string text = sales::limitMessage(o, &column);
  if (o.verdict == LimitVerdict::Cut)
    text = "Solo lo puedes vender por Bs. " + rt::trim(o.amount.text(6, 0));
  shell::showErrorWindow(s, text, column, rt::expr::NTOS(number, 2), 35, 2);
}

// The amount a plain terminal may take under the typed amount, or none when it is refused; every
// refusal or cut is shown.
std::optional<rt::Money> plainAllowed(shell::Session& s, sales::SalesState& st, sales::LimitCheck& check,
                                      const std::string& lottery, const std::string& text, const std::string& sign,
                                      rt::Money amount) {
  const sales::LimitBet bet{lottery, "2", shell::numberValue(text), sign, amount};
  const sales::LimitOutcome o = sales::checkNoting(st, check, sales::limitRule(sales::LimitStep::BetMode), bet);
  if (o.verdict == LimitVerdict::Pass) return amount;
  showRefusal(s, o, bet.number);
  if (o.verdict == LimitVerdict::Cut) return o.amount;
  return std::nullopt;
}

// A terminal run is checked as any run of the ticket: its ten numbers through passesRunCheck, which
// gives the common amount they all allow, or none when they allow none or not the same one.
std::optional<rt::Money> runAllowed(shell::Session& s, sales::SalesState& st, const std::string& lottery,
                                    const std::string& text, const std::string& sign, rt::Money amount) {
  const rt::Money typed = st.amount;
  std::optional<rt::Money> allowed;
  if (sales::passesRunCheck(s, st, lottery, "2", text, amount, sign)) allowed = st.amount;
  st.amount = typed;  // the amount field keeps what the seller typed
  return allowed;
}

}  // namespace

std::string terminalOf(std::string_view triple) {
  const std::string t = rt::padRight(std::string(triple), 3);
  return t.substr(1, 2) + " ";
}

void addTripleTerminals(shell::Session& s, sales::SalesState& st) {
  const int count = st.bets();
  if (count == 0) return;
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  if (!askAmount(s, st)) {
    scr.restoreAll(saved);
    return;
  }

  const rt::Money amount = st.amount;
  sales::LimitCheck check(s.t.areas(), s.t.clock().today());
  std::vector<shell::Bet>& tk = st.ticket;
  for (int p = 1; p <= count; ++p) {
    const size_t j = static_cast<size_t>(p - 1);
    const std::string lottery = tk[j].lottery;
    if (!isTriple(s, lottery, tk[j].mode)) continue;
    const std::string text = terminalOf(tk[j].number);
    const int stars = shell::countStars(text);
    if (stars > 1) continue;  // never one bet: the ticket holds series as ten bets
    // The terminal takes the sign its draw pays it under (the triple's), or does not join.
    const std::vector<std::string> signs = sales::payableSigns(s, lottery, tk[j].sign);
    if (signs.empty()) sales::tellSignNeeded(s, lottery, text);
    const bool held = shell::amountHeldOnNumber(tk, lottery, "2", text, 0) != rt::Money();
    for (const std::string& sign : signs) {
      const std::optional<rt::Money> allowed = stars == 1 ? runAllowed(s, st, lottery, text, sign, amount)
                                                          : plainAllowed(s, st, check, lottery, text, sign, amount);
      if (!allowed || held) continue;
      tk.push_back({lottery, "2", text, *allowed, sign});
    }
  }

  sales::showFreePosition(s, st);
  st.lottery = tk[static_cast<size_t>(count - 1)].lottery;
}

}  // namespace betmodes
