// The per-number rows that the game parameters seed for a lottery whose numbers carry names and
// signs: the limits of BS_NUMER per sign and the number records of DESC_NUM, and their deletion.
#pragma once
#include <array>
#include <string>

#include "runtime/value/money.h"
#include "shell/session.h"

namespace config {

// The texts the seeding stores in NOMB01 … NOMB13, in sign-code order.
const std::array<std::string, 13>& seededSignTexts();

// BOLIVARES of the first BS_NUMER row of lottery `lot` (any mode) in the order of the area's
// controlling index (BS_NUME2: mode, number, sign); 0 when the lottery has no row. The work area
// `area` holds BS_NUMER; it stays selected.
rt::Money firstNumberLimit(shell::Session& s, int area, const std::string& lot);

// When lottery `lot` has no BS_NUMER row: appends, per sign code "1" … "D", a run of mode "3"
// (numbers 0 … 999) then a run of mode "2" (0 … 99), each row with BOLIVARES `limit`, and
// commits. Returns the rows appended (14,300 or 0). `area` holds BS_NUMER and stays selected.
int seedNumberLimits(shell::Session& s, int area, const std::string& lot, rt::Money limit);

// When lottery `lot` has no DESC_NUM row: appends mode "3" numbers 0 … 999 and mode "2" numbers
// 0 … 99, each with the seeded sign texts and a blank name, and commits. Returns the rows appended
// (1,100 or 0). `area` holds DESC_NUM and stays selected.
int seedNumberNames(shell::Session& s, int area, const std::string& lot);

// Marks deleted every row of lottery `lot` (any mode and sign) of the table in `area`, each one
// locked first (waiting without limit), and commits. Returns the rows deleted.
int deleteLotteryRows(shell::Session& s, int area, const std::string& lot);

}  // namespace config
