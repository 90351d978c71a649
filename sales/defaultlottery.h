// The opening of the sales screen before its tables: the lottery typed in by default (by group
// priority, else by closing time) and the ticket texts of the agency record.
#pragma once
#include <string>

#include "sales/salestate.h"

namespace sales {

// The screen's opening choice of a lottery: st.pl from the lottery groups (priority above 0, open by time, no issued
// list today), else (only when still blank) from the closing-time order; st.des from the first
// lottery in code order; the agency texts into st.texts and the globals nom1, nom2. The form input
// then needs Enter to leave a full field. All tables are closed afterwards.
void chooseDefaultLottery(shell::Session& s, SalesState& st);

// The agency's ticket texts into st.texts and the globals nom1 and nom2 (AGENCIA opened in area 1,
// left open).
void readAgencyTexts(shell::Session& s, SalesState& st);

}  // namespace sales
