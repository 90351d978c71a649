// Paying a winning ticket (option code 25, "Pagar al Ganador"): a serial typed, its unpaid and
// expired prizes listed with the total, and on confirmation the prizes marked paid, the amounts
// paid per lottery and game mode stored, and the receipt printed; then the next serial, until Esc.
#pragma once
#include "shell/session.h"

namespace prizes {

// The screen: work areas 1 GANADORE (GANADORE, GANADOR2, GANADOR4), 2 TIPOLOTE, 3 SERIALES.
void payPrizes(shell::Session& s);

}  // namespace prizes
