// What the sales-limits screen writes and reads in its tables: the limits record of a lottery and
// mode (TODO_POR, work area 3) and its per-number rows (BS_NUMER, work area 4, ordered by BS_NUMER).
#pragma once
#include "config/saleslimits_vars.h"
#include "shell/session.h"

namespace config::limits {

// Work areas the screen opens its tables in.
constexpr int kLotteryArea = 1;
constexpr int kModeArea = 2;
constexpr int kLimitsArea = 3;
constexpr int kRowsArea = 4;

// Seeks lot + modo in TODO_POR; when found, the two limits go into jug_max2 and jug_max1, else
// both become 0. Returns whether the record exists.
bool readLimits(shell::Session& s, LimitsVars& v);

// Writes the two limits: into the record found by readLimits (locked, waiting as long as needed)
// or into a new appended one. SIGNO stays blank. Not committed here; the lock stays.
void writeLimits(shell::Session& s, const LimitsVars& v, bool exists);

// Seeks lot + modo in BS_NUMER and leaves the area there; true when the lottery and mode have a
// row (of any sign).
bool seekRows(shell::Session& s, const LimitsVars& v);

// Deletes every BS_NUMER row of the lottery, of every mode and sign, each locked first. Not
// committed here.
void deleteLotteryRows(shell::Session& s, const std::string& lot);

// One row per number (0 to 999 for mode "3", 0 to 99 otherwise) for each sign "1" … "C" at the
// normal limit, committed once at the end. For mode "3" only when `hasRows` is false (then nothing
// is appended nor committed). Returns the rows appended.
int seedZodiac(shell::Session& s, const LimitsVars& v, bool hasRows);

// Fills the exception list from the rows of the lottery and mode (every sign, in index order),
// starting at the row seekRows found, and goes back to that row afterwards. Returns the count.
int loadRows(shell::Session& s, LimitsVars& v);

// Replaces every row of the lottery and mode (whatever its sign) by one row per list line, in
// list order, each line with its own sign; commits every work area.
void saveRows(shell::Session& s, const LimitsVars& v);

}  // namespace config::limits
