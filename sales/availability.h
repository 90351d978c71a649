// Whether the lottery in the sales screen's lottery field may sell now: the issued-list refusal
// and the lottery checks by list, opening time and closing time, each with its message window.
#pragma once
#include <string>

#include "runtime/workarea/workarea.h"

#include "sales/salestate.h"

namespace sales {

// A lottery refused: the screen saved, a window at rows 10 to 15, columns 20 to `right`, titled
// `title`, in colvauxi, `text` at row 13, column 22, a key waited for without time limit, the screen
// and the colour put back.
void refusalWindow(shell::Session& s, int right, const std::string& title, const std::string& text);

// The refusal of a lottery whose closing time has passed ("Hora de cierre = " and the time).
void closedForTodayWindow(shell::Session& s, const std::string& closing);

// The refusal of a lottery with a blank closing time for the sales list named `listName`.
void notSoldByListWindow(shell::Session& s, const std::string& listName);

// A list of `lottery` was issued today and the user is not the manager ("GERENTE"): no bet may be
// added to it any more.
bool closedByIssuedList(shell::Session& s, const SalesState& st, const std::string& lottery);

// A lottery closed for the day: when ILISTAS holds a record for today and st.l, shows "Esta loter\xa1a ya cerro por
// el d\xa1a de hoy" (window 12,20 - 14,62) for 3 seconds or until a key, puts the screen back and
// returns true (the loop starts again). False, with nothing shown, otherwise.
bool refusedByIssuedList(shell::Session& s, SalesState& st);

// The lottery on the current record of `lottery` (LOTERIAS) is refused, with its message window,
// key wait and the screen put back, when its closing time is blank ("no vende por" the list name),
// its opening time has not come, or its closing time has passed. True when it may sell.
bool timesAllowSale(shell::Session& s, rt::WorkArea& lottery);

// Whether the lottery typed may sell now: seeks st.l in LOTERIAS (area 1). Unknown: false, no message. Else st.des takes
// LIMITA_CUP and the lottery is refused (message window, key wait, screen put back, false) when
// its closing time is blank ("no vende por" the list name), its opening time has not come, or its
// closing time has passed. True when it may sell.
bool lotteryMaySell(shell::Session& s, SalesState& st);

}  // namespace sales
