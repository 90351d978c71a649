// The ten function keys of the sales screen (bound to endFormAtOnce while it runs), the field checks of its
// number and amount fields, and what the screen does with each key that ends its fields.
#pragma once
#include <string_view>

#include "sales/salestate.h"

namespace sales {

// Ends the form being read at once and empties the pending fields; the key stays the last
// key for the code that read the form.
void endFormAtOnce(shell::Session& s);

// Binds F1 to F8, Ctrl-F1 and Ctrl-F2 to endFormAtOnce, and key::RowsReset (the screen back at 25 rows).
void bindSalesKeys(shell::Session& s);
// Releases those keys (no handler).
void releaseSalesKeys(shell::Session& s);

// Each of the text's first three characters is one of "0123456789*Vv " (a shorter text
// counts its missing places as blanks).
bool isValidNumberText(std::string_view text);

// The amount field's validity: a whole number of cents, and never below zero.
bool validAmount(double amount);

// Which field a key ended.
enum class FieldEnded { Lottery, Number };

// What the loop does after a key was dispatched.
enum class KeyAction {
  Continue,  // not dispatched here: the entry goes on (lottery checks, or the number)
  Restart,   // the loop starts again, where st.resume says
  Leave,     // the screen is left
};

// The key dispatch of the entry loop after the lottery field or after the number field: Esc
// (leaving, confirmed when bets would be lost), Up, Down, PgUp, PgDn, F1 to F8, Ctrl-F1, Ctrl-F2,
// and Enter on an empty number. F2 checks the printer (Esc there: back at the lottery field), with no
// bets empties the lottery field, with bets re-checks them, stores and prints the
// ticket (storeAndPrintTicket: the re-check under the sold-amount gate) and starts a new ticket, or on a refusal keeps the ticket with the screen as
// it was. F8 with bets stores the ticket without printing (storeTicketUnprinted) and leaves. F4 gives every
// bet one new amount (changeAllAmounts). F1 and F3 (with bets), Ctrl-F1 (with bets), Ctrl-F2 and F7 run the
// bet-entry modes of st.modes (repeatBets, tripleTerminals, moveBets, repeatTicket, permutations);
// after F7 an Esc as the last key restores the lottery and F7 empties it. key::RowsReset restores the lottery and
// comes back as the other keys do; the next pass draws the frame at the height in force.
KeyAction dispatchKey(shell::Session& s, SalesState& st, int key, FieldEnded field);

}  // namespace sales
