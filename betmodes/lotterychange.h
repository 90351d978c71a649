// Ctrl-F1 of the sales screen: the window "Cambiar de Loteria", which asks a lottery and the one
// its bets move to, and the move of those bets through the limits of the lottery moved to.
#pragma once
#include "sales/salestate.h"

namespace betmodes {

// Asks the source lottery (first value st.lottery) and the target (a "V" opens the list of open
// lotteries, whose marked ones also set st.lottery) until the target is a known lottery that is not
// closed by an issued list of today (the manager "GERENTE" excepted) nor past its closing time; an
// unknown code, an issued list, Esc or Up in the target field go back to the source field, a
// closing time passed is shown first. Esc in the source field puts the screen back and returns
// with the ticket unchanged. Otherwise moves the source's bets into the target (moveBets), sets
// st.position from pageToFreePosition, repaints the bet list with repaintBets and sets st.lottery to the target.
void moveBetsToLottery(shell::Session& s, sales::SalesState& st);

}  // namespace betmodes
