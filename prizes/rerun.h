// Undoing an already processed draw before the manager computes it again: its winning numbers,
// its unpaid prize records and the prizes in the day, per-terminal and received totals. Paid
// prizes stay with their payment.
#pragma once
#include "prizes/draw.h"

namespace shell {
struct Session;
}

namespace prizes {

// On the results screen's tables (area::...; MTOTALES ordered by MTOTALE2.NTX, left ordered by
// MTOTALES.NTX). Every unpaid prize record of the date and lottery goes, whatever its mode or sign;
// paid ones (and expired ones closed at the payment screen) stay. PREMIOS becomes 0 in every
// TOTALES, TOTALCAJ and MTOTALES row of the date and lottery, and then holds again the prizes
// kept. The winning numbers go last: a stop before leaves the draw processed, for the manager to
// re-run again.
void resetDraw(shell::Session& s, const Draw& d);

}  // namespace prizes
