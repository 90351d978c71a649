// Printing the stored ticket in the layout that the printer settings choose.
#include "sales/ticketprint.h"

#include "sales/ticket20.h"
#include "sales/ticket40.h"
#include "shell/session.h"

namespace sales {

bool printTicket(shell::Session& s, SalesState& st, const TicketToPrint& ticket) {
  if (st.ticket.empty()) return true;
  return s.g.init_tic ? printTicket40Columns(s, st, ticket) : printTicket20Columns(s, st, ticket);
}

}  // namespace sales
