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
  rt::Value value = rt::Value::number(st.amount.number(), 2);
  forms.add(rt::forms::Field::over(st.row, st.column + 8, "B", value, "999.99",
                                   [&value] { return validAmount(value.asNumber()); }));
  forms.read("VENTAS6");
  st.amount = rt::Money::nearest(value.asNumber());
  return forms.lastExitKey();
}

void enterAmount(shell::Session& s, SalesState& st, ShownAnswer& shown) {
  LimitCheck check(s.t.areas(), s.t.clock().today());
  LimitBet bet{st.lottery, st.mode, shell::numberValue(st.number), rt::padRight(st.chosenSign, 1), rt::Money()};
  const rt::Money limit = check.entryLimit(bet);
  // What the ticket already holds on this number counts as sold (the bet being replaced aside).
  const long replaced = st.atFree() ? -1 : st.position - 1;
  const rt::Money held = ticketHolds(st.ticket, st.ticket.size(), bet, replaced);
  const rt::Money sold = check.sold(bet, bet.sign) + held;
  st.limit = limit;
  st.sold = sold;
  st.soldAgain = st.sold;

  rt::Screen& scr = s.t.screen();
  const uint8_t aux = rt::firstPairAttr(s.g.colvauxi);
  clearRowAmounts(s, st);
  writeRowAmount(s, st.bottomRow - 6, 20, 15, st.sold, aux);
  writeRowAmount(s, st.bottomRow - 6, 40, 35, limit - sold, aux);

  if (!st.layOff && sold >= limit) {
    message(s, kSoldOut, 29, 4);
    return;
  }
  if (limit == rt::Money()) {
    message(s, kBlocked, 28, 4);
    return;
  }

  const int key = shown.take() ? rt::key::Enter : readAmountField(s, st);
  if (st.chosenSign == "D") {
    sellUnderAllSigns(s, st, st.number, st.amount);
    st.resume = Resume::AtNumber;  // on to the number field, as after any bet
    return;
  }
  scr.write(st.row, st.column + 8, st.amount.picture("999.99"), rt::firstPairAttr(s.g.colrvent));
  if (key == rt::key::Up) {
    // The bet goes through its checks again as typed; a new entry's number is gone by then, so
    // the seller is back at an empty number field.
    st.resume = Resume::BetAgain;
    return;
  }
  if (st.amount < rt::Money()) return;

  const rt::Money sold2 = check.sold(bet, bet.sign) + held;
  st.soldAgain = sold2;
  // The amount cut to what may be sold, said and shown.
  auto cutTo = [&](rt::Money amount) {
    st.amount = amount;
    message(s, "Solo lo puedes vender por Bs. " + amountText(st.amount), 22, 3);
    scr.write(st.row, st.column + 8, st.amount.picture("999.99"), rt::firstPairAttr(s.g.colrvent));
  };
  if (!st.layOff && st.amount + sold2 > limit) {
    if (limit < rt::Money()) {
      message(s, kNumberBlocked, 33, 3);
      return;
    }
    const rt::Money rest = limit - sold2;
    if (rest <= rt::Money()) {
      st.amount = rest;
      message(s, kSoldOut, 29, 3);
      return;
    }
    cutTo(rest);
  }
  // No bet is taken whose prize could not be recorded and paid, whatever the limits.
  const rt::Money most = check.mostStake(bet);
  if (st.amount > most) {
    if (most <= rt::Money()) {
      message(s, kBlocked, 28, 3);
      return;
    }
    cutTo(most);
  }
  joinBet(s, st);
  // F2 ended the amount as Enter does; the bet on the ticket, F2 then prints it (or says why
  // not) as it does at the number field, where the bet just joined leads.
  if (key == rt::key::F2) st.resume = Resume::Print;
}

void joinBet(shell::Session& s, SalesState& st) {
  if (st.atFree()) {
    st.ticket.push_back({st.lottery, st.mode, st.number, st.amount, st.chosenSign});
    st.number = "   ";
  } else {
    st.ticket[static_cast<size_t>(st.position - 1)] = {st.lottery, st.mode, st.number, st.amount, st.betSign};
  }
  showTicketTotals(s, st);
  st.resume = Resume::AtNumber;
  advanceCursor(s, st);
}

}  // namespace sales
