// The work areas of the payment screen and what it reads of a prize record's ticket and game mode.
#pragma once
#include <string>

#include "runtime/value/date.h"
#include "shell/session.h"

namespace prizes::pay {

inline constexpr int kPrizes = 1;    // GANADORE by SERIAL, with GANADOR2 and GANADOR4
inline constexpr int kModes = 2;     // TIPOLOTE by LOTERIA+TIPO
inline constexpr int kTickets = 3;   // SERIALES by SERIAL
inline constexpr int kCancelled = 4;  // NUM_ELIM by NTOS(SERIAL,8)+LOTERIA, when its file exists

// Opens the tables shared in their areas (NUM_ELIM only when its file exists). False when an open
// was given up.
bool openTables(shell::Session& s);

// True when ticket `ser` was cancelled (NUM_ELIM holds a line of it): it is never paid.
bool ticketCancelled(shell::Session& s, double ser);

// What the current prize record's game mode and ticket say: its digits, and whether it has
// expired today (a missing game mode reads 0 expiry days; a missing ticket has always expired).
struct PrizeFacts {
  int digits = 0;
  bool expired = true;
};
PrizeFacts factsOfCurrent(shell::Session& s);

// LOTERIA followed by TIPO of the current prize record: the key of the pay list and of TIPOLOTE.
std::string modeKeyOfCurrent(shell::Session& s);

}  // namespace prizes::pay
