// The frame of the sales screen and its screen modes (25, 28, 43 or 50 lines).
#pragma once
#include <cstdint>

#include "sales/salestate.h"

namespace sales {

// With `choose` first offers "Modo de Pantalla" (Esc: screen put back, nothing
// changed, returns false) and switches to the lines chosen. Then sets st.betsPerPage (60, 75, 150,
// 185; another height keeps it) and st.bottomRow from the screen height, draws the empty frame and keeps
// it in st.emptyScreen; with `choose` the cursor goes to the free position (pageToFreePosition) and the page is
// repainted. Returns true when the frame was drawn.
bool drawSalesFrame(shell::Session& s, SalesState& st, bool choose);

// The frame alone for the current height: st.betsPerPage and st.bottomRow set from it, the empty frame drawn
// (what drawSalesFrame draws after the screen mode is chosen).
void drawFrame(shell::Session& s, SalesState& st);

// The frame and the page drawn again for the height in force, as after a choice of lines: the
// frame kept in st.emptyScreen, the cursor at the free position, the page repainted.
void redrawAtHeight(shell::Session& s, SalesState& st);

// An amount of the frame's summary row (mr - 6) written under "999.99" to end at column `end`;
// one too wide for that picture widens to the left as far as `leftmost` and then on to the right,
// never as asterisks.
void writeRowAmount(shell::Session& s, int row, int end, int leftmost, rt::Money amount, uint8_t attr);

// Puts back the empty frame's cells under the sold and available amounts of the summary row,
// widened ones included.
void clearRowAmounts(shell::Session& s, const SalesState& st);

}  // namespace sales
