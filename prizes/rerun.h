// Undoing an already processed draw before the manager computes it again: its winning numbers,
// its unpaid prize records and the prizes in the day, per-terminal and received totals, planned
// into the computation's own write so that the draw is entered again whole or stays as it was.
// Paid prizes stay with their payment.
#pragma once
#include "prizes/draw.h"
#include "store/writeplan.h"

namespace shell {
struct Session;
}

namespace prizes {

// On the results screen's tables (area::...), under the draw's lock and the totals' gates: every
// unpaid prize record of the date and lottery deleted, whatever its mode or sign (paid ones, and
// expired ones closed at the payment screen, stay); PREMIOS 0 in every TOTALES, TOTALCAJ and
// MTOTALES record of the date and lottery, then the prizes kept added again to the day total of
// their mode and to the totals of their seller (as the computation adds a prize); the draw's
// winning-number records deleted. All planned into `plan`, which the computation goes on filling;
// MTOTALES is left ordered by MTOTALES.NTX.
void planReset(store::WritePlan& plan, shell::Session& s, const Draw& d);

}  // namespace prizes
