// Start-up's recovery of a ticket store that a stop (power cut, crash) interrupted at this
// terminal: finds it through the terminal's store journal, finishes or voids it, logs it and
// tells the seller which serial it concerned.
#pragma once

namespace shell {
struct Session;
}

namespace store {

// When the terminal's store journal exists: opens the sales tables it needs (shared) and the
// ticket work table (exclusive), reads the bets back, finishes the ticket (resumeStore), closes
// every table, appends the power-off record "SE APAGO LA COMPUTADORA GRABANDO" with the serial,
// the time and the date of the store to the activity log and leaves the serial and the outcome
// as a start-up notice ("A L E R T A"), shown over the main screen until a key. Without a journal it does nothing. Tables that cannot
// be opened leave the journal for the next start-up.
void recoverInterruptedStore(shell::Session& s);

}  // namespace store
