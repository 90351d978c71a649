// The printed ticket for printers with a 20-column line: the 40-column ticket's rows, narrowed,
// with sign names, the stored time and no print pauses.
#pragma once
#include "sales/ticketprint.h"

namespace sales {

// Prints one ticket in the 20-column layout, as printTicket describes (which picks the layout).
bool printTicket20Columns(shell::Session& s, SalesState& st, const TicketToPrint& ticket);

}  // namespace sales
