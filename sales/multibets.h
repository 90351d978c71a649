// One entry sold as several bets of the ticket in progress: a series (every "*" replaced by the
// same digit, ten bets) and a number on all twelve signs, each bet through the sale-limit check.
#pragma once
#include <string>

#include "sales/salestate.h"

namespace sales {

// Sells `number` (holding "*") as ten bets of lottery st.lottery with the amount st.amount, each
// number checked (refused numbers left out, cut ones sold for the rest, a message window of 2
// seconds for each); then the entry takes the last bet's lottery, mode and amount, `number` and
// st.number become blank, the page of the free position is repainted and the cursor put there. A number
// whose digit count is no game mode of the lottery makes no bet.
void sellRunAsTenBets(shell::Session& s, SalesState& st, std::string& number);

// Sells `number` on lottery st.lottery under each of the twelve signs "1" … "C" with `amount`,
// each sign checked against its own per-number maximum; then the page is repainted and the cursor
// put on the free position. Leaves st.chosenSign "D" and st.betSign "C"; st.amount ends as `amount`. A run (one
// "*") becomes one run bet per sign that the run check passes under that sign's maxima, with the
// common amount it leaves; a sign it refuses sells the run's ten numbers as ten bets of that sign,
// each checked (refused numbers left out, cut ones for the rest). Two or more "*" make no bet.
void sellUnderAllSigns(shell::Session& s, SalesState& st, const std::string& number, rt::Money amount);

// The text a bet of a series or of all signs keeps: the number zero-padded to `digits`, with one
// blank after a two-digit number ("07 ").
std::string betNumberText(int value, int digits);

}  // namespace sales
