// The two panels of the main screen, drawn again from the tables on every pass of the main
// menu: the agency's name, booth and terminal (top right) and the day's winning numbers (top left).
#pragma once

namespace shell {

struct Session;

// The agency panel: a block-framed window from row 3, column 52, to column 75, one inside row per
// line (the two name lines of the first AGENCIA record without their markup, then "Vendedor Nº "
// and the terminal id when there is one, then the booth label when there is one), in colvent.
// Opens AGENCIA in the selected work area and closes all tables.
void drawAgencyPanel(Session& s);

// The results panel: a box from row 2, column 1, to row 9, column 50 in colvauxi, headed
// "RESULTADOS DEL " and the weekday and date of the results (today's, or yesterday's while none
// is stored for today), and for every lottery in code order its short name, "=" and its winning
// numbers of that date, six lotteries a column. Uses work areas 1 and 2 and closes all tables.
void drawResultsPanel(Session& s);

}  // namespace shell
