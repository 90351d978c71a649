// F7 in the sales screen: the dialogue "Jugar Permuta", which sells the permutations of a number of
// 3 to 9 digits in one lottery, for one amount and sign, as triples of the ticket in progress.
#pragma once
#include "sales/salestate.h"

namespace betmodes {

// Empties st.unsold, then asks lottery (from st.lottery; an Enter is put back when it is not
// blank), number, amount (from 0.10, never below zero, whole cents), the sign of a lottery with
// signs (sets st.signOption, st.chosenSign, st.betSign) and, for 4 to 8 digits, the kind N/M/A; then adds the bets
// (generatePermutations) and returns with the list repainted and st.lottery the dialogue's lottery.
// Esc in the lottery field returns with no bet and the screen as it was. An unknown lottery, and
// for every user but "GERENTE" a lottery whose list was issued today, are refused without a
// message; a closed one shows "Esta loter\xa1a ya cerro por el d\xa1a de hoy" until a key.
// Writes no table.
void enterPermutations(shell::Session& s, sales::SalesState& st);

}  // namespace betmodes
