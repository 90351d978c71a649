// The work areas of the cancellation screen, and a ticket's lines as the screen reads them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/value/date.h"
#include "shell/bettexts.h"
#include "shell/session.h"

namespace prizes::cancel {

inline constexpr int kLotteries = 1;  // LOTERIAS by LOTERIA
inline constexpr int kModes = 2;      // TIPOLOTE by LOTERIA+TIPO
inline constexpr int kTickets = 3;    // SERIALES by SERIAL
inline constexpr int kLines = 4;      // DETASERI by SERIAL, with DETAVEND
inline constexpr int kSold = 5;       // NUM_JUGA
inline constexpr int kNames = 6;      // DESC_NUM
inline constexpr int kCancelled = 7;  // TICKELIM
inline constexpr int kCancelledLines = 8;  // NUM_ELIM by NTOS(SERIAL,8)+LOTERIA
inline constexpr int kIssued = 9;     // ILISTAS, only when ILISTAS.DBF exists
inline constexpr int kAgencyTotals = 10;  // MTOTALES, with MTOTALE2
inline constexpr int kPrizes = 11;    // GANADORE by SERIAL, read only, when its file exists

// Opens the tables shared in their areas (ILISTAS and GANADORE only when their files exist). False when an open
// was given up.
bool openTables(shell::Session& s);
bool issuedListsOpen(shell::Session& s);

// One ticket line.
struct Line {
  uint32_t recno = 0;
  rt::Date date;
  std::string lottery;  // 3 characters
  std::string mode;     // 1 character
  std::string number;   // 3 characters; a "*" marks a run
  std::string sign;     // 1 character
  std::string seller;   // VENDEDOR as stored (field width)
  int64_t cents = 0;    // BOLIVARES
  bool run() const { return shell::isRun(number); }
  // What the line counts for in the ticket's amount: ten times its amount for a run.
  int64_t counted() const { return shell::timesCounted(number) * cents; }
  // The numbers it covers: its own, or the ten of a run (the ones the sale added to).
  std::vector<int> numbers() const;
};

// The lines of ticket `ser` in DETASERI order (read without locks).
std::vector<Line> readLines(shell::Session& s, double ser);

// True when NUM_ELIM holds a cancelled line of ticket `ser`.
bool alreadyCancelled(shell::Session& s, double ser);

// True when the prize computation recorded a prize of ticket `ser`: such a ticket is not cancelled.
bool hasPrizes(shell::Session& s, double ser);

}  // namespace prizes::cancel
