// The copying that ends the F1 dialogue: every bet of the source lottery added once more for
// each queued target, each copy through the sale-limit check of its target lottery.
#pragma once
#include <string>
#include <vector>

#include "betmodes/repeatstate.h"
#include "sales/salestate.h"

namespace betmodes {

// For each target in queue order, the ticket's bets from the first to the last one held when the
// copying starts whose lottery is `source`, in list order: a copy (target, mode, number) for the
// target's amount of the bet's mode (triples for "3", terminals otherwise; 0: the bet's own),
// under the sign the target's draw pays (sales/betsign.h: none where it is drawn without signs,
// else the bet's own; a bet without one is left out with a 2-second word). A number is checked as
// a bet of the target (sold out needs a sold record; a rest not above 0 is sold out) and refused
// or cut with a 2-second message naming the number; a run is added untested while the target lays
// off without a lay-off limit, else through passesRunCheck with the common amount it allows (a refused
// run is left out silently). Appends to the ticket only.
void copyBets(shell::Session& s, sales::SalesState& st, const std::string& source,
              const std::vector<RepeatTarget>& queue);

}  // namespace betmodes
