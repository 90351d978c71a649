// Start-up's recovery of the prize writers a stop interrupted (cancellation, prize computation,
// payment): each
// finished whole or voided through its journal, and told.
#pragma once

namespace shell {
struct Session;
}

namespace prizes {

// Finishes an interrupted cancellation, prize computation and payment (whatever terminal left them),
// telling each in a window (a key or ten seconds end it); a payment of this terminal whose
// receipt may not have been printed offers it again ("Reimprimir recibo"). Nothing when no journal
// is left. Every table is closed after.
void recoverInterruptedWrites(shell::Session& s);

}  // namespace prizes
