// Whether the lottery in the sales screen's lottery field may sell now: the issued-list refusal
// and the lottery checks by list, opening time and closing time, each with its message window;
// and the last look at the ticket's lotteries before it is stored.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "runtime/workarea/workarea.h"

#include "sales/salestate.h"

namespace sales {

// A lottery refused: the screen saved, a window at rows 10 to 15, columns 20 to `right`, titled
// `title` (none when empty), in colvauxi, `text` at row 13, column 22 (and `line2`, when given, at
// row 14), a key waited for without time limit (the last row says so), the screen and the colour
// put back.
void refusalWindow(shell::Session& s, int right, const std::string& title, const std::string& text,
                   const std::string& line2 = {});

// The refusal of a lottery whose closing time has passed ("Hora de cierre = " and the time).
void closedForTodayWindow(shell::Session& s, const std::string& closing, const std::string& line2 = {});

// The refusal of a lottery with a blank closing time for the sales list named `listName`.
void notSoldByListWindow(shell::Session& s, const std::string& listName, const std::string& line2 = {});

// A lottery code that no lottery has (or none typed), said in the error window until a key, with
// `hint` (what to type instead) on its second line.
void unknownLotteryWindow(shell::Session& s, const std::string& code, const std::string& hint);

// A list of `lottery` was issued today and the user is not the manager ("GERENTE"): no bet may be
// added to it any more.
bool closedByIssuedList(shell::Session& s, const SalesState& st, const std::string& lottery);

// A lottery closed for the day: when ILISTAS holds a record for today and st.lottery, shows "Esta loter\xa1a ya cerro por
// el d\xa1a de hoy" (window 12,20 - 14,62) for 3 seconds or until a key, puts the screen back and
// returns true (the loop starts again). False, with nothing shown, otherwise.
bool refusedByIssuedList(shell::Session& s, SalesState& st);

// The lottery on the current record of `lottery` (LOTERIAS) is refused, with its message window,
// key wait and the screen put back, when its closing time is blank ("no vende por" the list name),
// its opening time has not come, or its closing time has passed. True when it may sell.
bool timesAllowSale(shell::Session& s, rt::WorkArea& lottery);

// Whether the lottery typed may sell now: seeks st.lottery in LOTERIAS (area 1). Unknown: false, said in
// unknownLotteryWindow. Else st.layOff takes
// LIMITA_CUP and the lottery is refused (message window, key wait, screen put back, false) when
// its closing time is blank ("no vende por" the list name), its opening time has not come, or its
// closing time has passed. True when it may sell.
bool lotteryMaySell(shell::Session& s, SalesState& st);

// Why a lottery may no longer take the bets of a ticket that is about to be stored.
enum class ClosedBy {
  Time,        // its closing time has passed (or is blank: it does not sell for this list)
  IssuedList,  // a list of it was issued today (ILISTAS), and the user is not the manager
  Draw,        // today's draw of it was entered (NGANADOR)
};

struct ClosedLottery {
  std::string lottery;  // the code, 3 characters
  std::string closing;  // its HORA_CIERR
  ClosedBy why = ClosedBy::Time;
};

// Whether `lottery` may no longer sell now, and why: read from areas LOTERIAS, ILISTAS and NGANADOR
// (each only when open) without a lock; the time first, then the list, then the draw. An unknown
// code is not closed (no bet of it reaches a ticket).
std::optional<ClosedLottery> closedNow(shell::Session& s, const SalesState& st, const std::string& lottery);

// The lotteries of the ticket in progress that may no longer sell (closedNow), each once, in the
// order the ticket first names them; none when every bet may be stored.
std::vector<ClosedLottery> closedLotteries(shell::Session& s, const SalesState& st);

// Takes every bet of those lotteries off the ticket (the others keep their order), then shows for
// each its window: the closing time's ("Hora de cierre = " and the time, "Esta loter\xa1a ya cerro
// por el d\xa1a de hoy"), the list's for a blank closing time, or the day's closing without a title
// for an issued list or an entered draw; each says on row 14 that the lottery left the ticket and
// that nothing was stored. A key ends each window.
void refuseClosedBets(shell::Session& s, SalesState& st, const std::vector<ClosedLottery>& closed);

}  // namespace sales
