// The sales screen ("Vender Loter\xa1a", menu option 21): one visit from its opening to
// its leaving.
#pragma once
#include "sales/salestate.h"

namespace sales {

// Recomputes the lotteries' closing flags, chooses the default lottery, opens the sales
// tables, draws the screen, binds the function keys and takes bets until the seller leaves (Esc,
// confirmed when bets would be lost). On leaving all tables are closed, a full field ends by
// itself again and the keys are released.
void runSalesScreen(shell::Session& s, const BetModes& modes = {});

// One visit on a state the caller owns (the tests look at it afterwards); its modes are kept.
void runSalesScreen(shell::Session& s, SalesState& st);

}  // namespace sales
