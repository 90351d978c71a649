// The amount step of the sales screen's entry loop: the limit and the sold amount on the status
// row, the sold-out and blocked refusals, the amount field, the cut to the rest, and the joining.
#include "sales/amountentry.h"

#include "runtime/forms/field.h"
#include "runtime/keys/keys.h"
#include "runtime/screen/colour.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "sales/betlist.h"
#include "sales/frame.h"
#include "sales/functionkeys.h"
#include "sales/limitcheck.h"
#include "sales/multibets.h"
#include "shell/bettexts.h"
#include "shell/errorwindow.h"
#include "shell/session.h"

namespace sales {
namespace {

void message(shell::Session& s, const std::string& text, int column, double seconds) {
  shell::showErrorWindow(s, text, column, "", 0, seconds);
}

const char* const kSoldOut = "Monto m\xa0ximo vendido";
const char* const kBlocked = "El n\xa3mero esta bloqueado";

}  // namespace

int readAmountField(shell::Session& s, SalesState& st) {
  rt::forms::FormInput& forms = s.t.forms();
  rt::Value value = rt::Value::number(st.b, 2);
  forms.add(rt::forms::Field::over(st.linea, st.col + 8, "B", value, "999.99",
                                   [&value] { return validAmount(value.asNumber()); }));
  forms.read("VENTAS6");
  st.b = value.asNumber();
  return forms.lastExitKey();
}

void enterAmount(shell::Session& s, SalesState& st) {
  LimitCheck check(s.t.areas(), s.t.clock().today());
  LimitBet bet{st.l, st.t, shell::numberValue(st.n), rt::padRight(st.VOPC, 1), 0};
  const int64_t limit = check.entryLimitCents(bet);
  // What the ticket already holds on this number counts as sold (the bet being replaced aside).
  const long replaced = st.atFree() ? -1 : st.i - 1;
  const int64_t held = ticketHolds(st.ticket, st.ticket.size(), bet, replaced);
  const int64_t sold = check.soldCents(bet, bet.sign) + held;
  st.max_b = rt::fromCents(limit);
  st.acum_b = rt::fromCents(sold);
  st.acum_b2 = st.acum_b;

  rt::Screen& scr = s.t.screen();
  const uint8_t aux = rt::firstPairAttr(s.g.colvauxi);
  clearRowAmounts(s, st);
  writeRowAmount(s, st.mr - 6, 20, 15, st.acum_b, aux);
  writeRowAmount(s, st.mr - 6, 40, 35, rt::fromCents(limit - sold), aux);

  if (!st.des && sold >= limit) {
    message(s, kSoldOut, 29, 4);
    return;
  }
  if (limit == 0) {
    message(s, kBlocked, 28, 4);
    return;
  }

  const int key = readAmountField(s, st);
  if (st.VOPC == "D") {
    sellUnderAllSigns(s, st, st.n, st.b);
    s.t.keyboard().stuff(rt::key::Enter);  // on to the number field, as after any bet
    return;
  }
  scr.write(st.linea, st.col + 8, rt::pictureNumber(st.b, "999.99"), rt::firstPairAttr(s.g.colrvent));
  if (key == rt::key::Up) {
    for (int k = 0; k < 3; ++k) s.t.keyboard().stuff(rt::key::Enter);
    return;
  }
  if (st.b < 0) return;

  const int64_t sold2 = check.soldCents(bet, bet.sign) + held;
  st.acum_b2 = rt::fromCents(sold2);
  // The amount cut to what may be sold, said and shown.
  auto cutTo = [&](int64_t cents) {
    st.b = rt::fromCents(cents);
    message(s, "Solo lo puedes vender por Bs. " + amountText(st.b), 22, 3);
    scr.write(st.linea, st.col + 8, rt::pictureNumber(st.b, "999.99"), rt::firstPairAttr(s.g.colrvent));
  };
  const int64_t amount = rt::toCents(st.b);
  if (!st.des && amount + sold2 > limit) {
    if (limit < 0) {
      message(s, kNumberBlocked, 33, 3);
      return;
    }
    const int64_t rest = limit - sold2;
    if (rest <= 0) {
      st.b = rt::fromCents(rest);
      message(s, kSoldOut, 29, 3);
      return;
    }
    cutTo(rest);
  }
  // No bet is taken whose prize could not be recorded and paid, whatever the limits.
  const int64_t most = check.mostStakeCents(bet);
  if (rt::toCents(st.b) > most) {
    if (most <= 0) {
      message(s, kBlocked, 28, 3);
      return;
    }
    cutTo(most);
  }
  joinBet(s, st);
  // F2 ended the amount as Enter does; the bet on the ticket, F2 then prints it (or says why
  // not) as it does at the number field, where the Enter just put back leads.
  if (key == rt::key::F2) s.t.keyboard().stuff(rt::key::F2);
}

void joinBet(shell::Session& s, SalesState& st) {
  if (st.atFree()) {
    st.ticket.push_back({st.l, st.t, st.n, st.b, st.VOPC});
    st.n = "   ";
  } else {
    st.ticket[static_cast<size_t>(st.i - 1)] = {st.l, st.t, st.n, st.b, st.s};
  }
  showTicketTotals(s, st);
  s.t.keyboard().stuff(rt::key::Enter);
  advanceCursor(s, st);
}

}  // namespace sales
