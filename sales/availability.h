// Whether the lottery in the sales screen's lottery field may sell now: the issued-list refusal
// and the lottery checks by list, opening time and closing time, each with its message window.
#pragma once
#include "sales/salestate.h"

namespace sales {

// Loop step 9: when ILISTAS holds a record for today and st.l, shows "Esta loter\xa1a ya cerro por
// el d\xa1a de hoy" (window 12,20 - 14,62) for 3 seconds or until a key, puts the screen back and
// returns true (the loop starts again). False, with nothing shown, otherwise.
bool refusedByIssuedList(shell::Session& s, SalesState& st);

// Loop step 11: seeks st.l in LOTERIAS (area 1). Unknown: false, no message. Else st.des takes
// LIMITA_CUP and the lottery is refused (message window, key wait, screen put back, false) when
// its closing time is blank ("no vende por" the list name), its opening time has not come, or its
// closing time has passed. True when it may sell.
bool lotteryMaySell(shell::Session& s, SalesState& st);

}  // namespace sales
