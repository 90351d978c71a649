// The printed ticket: prints the stored ticket in progress on the terminal's ticket printer, in
// the 40-column or the 20-column layout that the printer settings choose.
#pragma once
#include <string>

#include "sales/salestate.h"

namespace shell {
struct Session;
}

namespace sales {

// What the storing step hands to the printing: the ticket's serial and the time text stored
// with its SERIALES record (the 20-column layout prints that time; the 40-column one takes the
// current time anew).
struct TicketToPrint {
  double ser = 0;
  std::string hor;
};

// Prints st.ticket (already sorted by lottery, mode and number) with st.texts and the settings
// of s.g: printTicket40Columns when init_tic is true, else printTicket20Columns; a ticket without bets prints
// nothing. The printer target must already be set (init_pto) and checked. Leaves the output device on the
// screen and the entry values of `st` as they were. Returns true when every byte reached the
// printer; false when a printer failure was ignored in the error box. The ticket is stored
// before it is printed, so the caller never keeps it in progress, whatever the result or the
// last key: a key pressed during a print pause is taken by the pause and tells nothing.
bool printTicket(shell::Session& s, SalesState& st, const TicketToPrint& ticket);

}  // namespace sales
