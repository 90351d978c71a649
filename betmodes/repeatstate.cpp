// The F1 dialogue's queue of targets, its amount form and the checks a target must pass.
#include "betmodes/repeatstate.h"

#include "dictionary/lotterycode.h"
#include "runtime/forms/field.h"
#include "runtime/forms/forminput.h"
#include "runtime/value/text.h"
#include "sales/functionkeys.h"
#include "sales/salestables.h"
#include "shell/keyline.h"
#include "shell/session.h"
#include "shell/timetexts.h"

namespace betmodes {

// Each target keeps its place in the queue and takes the amounts typed last, so re-entering a
// lottery never adds it twice.
void RepeatState::put(const std::string& code) {
  // An amount left at 0 stays 0, and copyBets then uses each bet's own amount instead.
  const rt::Money tri = rt::Money::nearest(amount3.asNumber());
  const rt::Money ter = rt::Money::nearest(amount2.asNumber());
  for (RepeatTarget& t : queue) {
    if (t.code == code) {
      t.triples = tri;
      t.terminals = ter;
      return;
    }
  }
  queue.push_back({code, tri, ter});
}

std::string RepeatState::sourceCode() const { return dictionary::lotteryCode(source.asText()); }
std::string RepeatState::targetCode() const { return dictionary::lotteryCode(target.asText()); }

// Esc here returns false, so collectTargets goes back to the two-field form without queueing the
// target.
bool askRepeatAmounts(shell::Session& s, RepeatState& rs) {
  shell::keyLine(s, "Montos (0: el de cada jugada)  [Enter] Sigue  [Esc] Vuelve al destino");
  rt::forms::FormInput& forms = s.t.forms();
  // The checks reach rs through this pointer while forms.read runs, so each one tests the field's
  // current value.
  RepeatState* state = &rs;
  forms.add(rt::forms::Field::over(12, 54, "XMONTO3", rs.amount3, "999.99",
                                   [state] { return sales::validAmount(state->amount3.asNumber()); }));
  forms.add(rt::forms::Field::over(13, 54, "XMONTO2", rs.amount2, "999.99",
                                   [state] { return sales::validAmount(state->amount2.asNumber()); }));
  forms.read("REPETIR");
  return forms.lastExit() != rt::forms::Exit::Escape;
}

// A blank closing time counts as not selling here, even though collectTargets tests the blank case
// first to show its own window.
bool sellsNow(shell::Session& s, const std::string& close) {
  if (rt::padRight(rt::substr(close, 1, 2), 2) == "  ") return false;
  return !shell::hasClosed(close, s.t.clock());
}

}  // namespace betmodes
