// The opening of the sales screen before its tables: the lottery typed in by default (by group
// priority, else by closing time) and the ticket texts of the agency record.
#pragma once
#include <string>

#include "sales/salestate.h"

namespace sales {

// The screen's opening choice of a lottery: st.defaultLottery from the lottery groups (priority above 0, open by time, no issued
// list today), else (only when still blank) from the closing-time order; st.layOff from the first
// lottery in code order; the agency texts into st.texts and the globals nom1, nom2. The form input
// then needs Enter to leave a full field. All tables are closed afterwards.
void chooseDefaultLottery(shell::Session& s, SalesState& st);

// The agency's ticket texts into st.texts and the globals nom1 and nom2 (AGENCIA opened in area 1,
// left open).
void readAgencyTexts(shell::Session& s, SalesState& st);

// With the screen's tables open: when the lottery offered by default (st.defaultLottery) may no longer sell
// (closedNow), the one that closes first among those still open takes its place (blank: none).
void keepDefaultOpen(shell::Session& s, SalesState& st);

// A new ticket starts in the lottery offered by default, when there is one: the lottery field takes
// it as if the seller had typed it and the number field waits (st.resume). Nothing changes otherwise.
void resumeWithDefaultLottery(SalesState& st);

}  // namespace sales
