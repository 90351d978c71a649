// Start-up's recovery of the prize writers a stop interrupted at this terminal (cancellation, prize
// computation, payment): each finished whole or voided through its journal, and told.
#pragma once

namespace shell {
struct Session;
}

namespace prizes {

// This terminal's interrupted cancellation and prize computation, finished here or since by
// another terminal, each told in a start-up notice (shown over the main screen until a key); a
// payment of this terminal whose receipt may not have been printed offers it again ("Reimprimir
// recibo"). Nothing when no journal tells of one. Every table is closed after.
void recoverInterruptedWrites(shell::Session& s);

}  // namespace prizes
