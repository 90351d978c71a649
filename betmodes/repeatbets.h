// F1 of the sales screen: the bets of one lottery of the ticket in progress repeated in one or
// more other lotteries, typed, marked in the lottery list or all at once with "*".
#pragma once
#include "sales/salestate.h"

namespace betmodes {

// The "Repetir números" dialogue collects targets with their amounts (nothing added
// meanwhile); an empty target with targets queued copies every bet of the source lottery held
// before the copying into each target in queue order (see copyBets), repaints the page of the
// entry position, leaves i at the entry position and l at the last target. Esc in the two-field
// form, or a target that does not sell for the list or has closed (its window shown until a
// key), restores the screen and adds nothing; l then holds the last lottery marked in the list,
// if any. The queue shows its last eight targets inside the window.
void repeatBetsInLotteries(shell::Session& s, sales::SalesState& st);

}  // namespace betmodes
