// The start-up's recovery of this terminal's ticket store that a stop cut: finished and told
// (store/storerecovery.h), and a ticket that F2 stored but did not print offered for printing.
#pragma once

namespace shell {
struct Session;
}

namespace sales {

// store::recoverInterruptedStore; then, when the cut store was F2's and the ticket is whole, a
// window "A L E R T A" tells that ticket N was stored without printing and asks "Reimprimir ticket"
// (Sí / No): with Sí the ticket is printed from its stored lines on the terminal's ticket printer.
void recoverTicketAtStartup(shell::Session& s);

}  // namespace sales
