// The printed ticket for printers with a 40-column line: header texts, the bets grouped by
// lottery, the total, the serial, the bar code, date and time, expiry and footer texts.
#pragma once
#include "sales/ticketprint.h"

namespace sales {

// Prints one ticket in the 40-column layout, as printTicket describes (which picks the layout).
bool printTicket40Columns(shell::Session& s, SalesState& st, const TicketToPrint& ticket);

}  // namespace sales
