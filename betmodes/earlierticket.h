// Ctrl-F2 in the sales screen: the bets of an earlier stored ticket, found by its serial, added
// again to the ticket in progress, each of its lotteries mapped row by row to one that sells now.
#pragma once
#include "sales/salestate.h"

namespace betmodes {

// Enables the abort key (Alt-C) for good, opens the "Repetir ticket" window, asks the
// serial and the mapping rows, then carries the mapped lines (see carryLines) and repaints the
// sales screen. Esc in the serial field or in a row's confirming form, a ticket without lines or
// an empty first row put the screen back and add nothing. A new lottery is taken only when it is
// in LOTERIAS, its list was not issued today (the manager excepted), it sells for the list of
// every sale, has opened and has not closed.
void repeatEarlierTicket(shell::Session& s, sales::SalesState& st);

}  // namespace betmodes
