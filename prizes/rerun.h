// Undoing an already processed draw before the manager computes it again: its winning numbers,
// its prize records and the prizes in the day, per-terminal and received totals.
#pragma once
#include "prizes/draw.h"

namespace shell {
struct Session;
}

namespace prizes {

// On the results screen's tables (area::...; MTOTALES ordered by MTOTALE2.NTX). Every prize
// record of the date and lottery goes, whatever its mode, sign or payment, and PREMIOS becomes 0
// in every TOTALES, TOTALCAJ and MTOTALES row of the date and lottery.
void resetDraw(shell::Session& s, const Draw& d);

}  // namespace prizes
