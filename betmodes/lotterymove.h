// Moving the ticket's bets of one lottery into another: every bet re-checked against the limits of
// the lottery it moves to; a refused bet leaves the ticket, a cut one moves with the rest.
#pragma once
#include <string>

#include "sales/salestate.h"

namespace betmodes {

// Visits the bets of st.ticket in order and moves every bet whose lottery is `source` into
// `target` (both codes of 3 characters), keeping its position, mode and number, under the sign
// the target's draw pays it (sales/betsign.h: none where the target is drawn without signs,
// else its own, twelve bets for all signs; a bet without one leaves the ticket with a 2-second
// word). Each moved
// bet passes the sale-limit check as a bet of `target` with its own amount (a run as its ten
// numbers, the amount taken again after a cut): a pass keeps the amount, a cut sets the rest, and
// a refusal (sold out, blocked, no rest above 0) takes the bet out of the ticket once the visit
// is over. Each refusal or cut is shown in the limit window for 2 seconds with the checked number
// on row 14. Sets st.layOff, st.limit and st.sold as the last checked number left them. Returns the
// number of bets that left the ticket. Writes no table; does not repaint the bet list.
int moveBets(shell::Session& s, sales::SalesState& st, const std::string& source, const std::string& target);

}  // namespace betmodes
