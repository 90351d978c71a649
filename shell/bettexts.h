// Helpers over the number texts of bets, where a "*" in place of a digit makes a run: counting
// the "*", the range a run covers, and the amount the ticket in progress already holds on a number.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "shell/bet.h"

namespace shell {

// True when the number text holds a "*": the bet is a run, ten numbers, and counts ten times.
// Told byte by byte in place (a number is a few characters; the scans of a day's lines ask it of
// every line).
inline bool isRun(std::string_view number) {
  for (const char c : number)
    if (c == '*') return true;
  return false;
}

// How many times a line on `number` counts in amounts and totals: ten for a run, else once.
inline int timesCounted(std::string_view number) { return isRun(number) ? 10 : 1; }

// The text with every "*" as `digit` ("1*3" and 5 give "153"; "*2*" and 4 give "424").
std::string runWith(std::string_view run, int digit);

// The numbers a bet on `number` covers: its own value, or the ten of a run with every "*" as 0
// to 9 in turn.
std::vector<int> coveredNumbers(std::string_view number);

// How many "*" the text holds.
int countStars(std::string_view text);

// "DEL " + the run with its "*" as "0" + " AL " + the run with its "*" as "9".
std::string runRangeText(std::string_view run);

// The amount the ticket already holds on `lottery`, `mode` and `number`: plain bets on a plain
// number plus every run of the same lottery and mode that covers it; for a run, the bets on that
// same run. `skipped` (1-based, 0 for none) leaves one position out of the direct matches.
rt::Money amountHeldOnNumber(const std::vector<Bet>& ticket, std::string_view lottery, std::string_view mode,
                             std::string_view number, int skipped);

// The value of a number text: its leading digits after any leading blanks; 0 when it begins with
// anything else ("12*" gives 12, " 45" gives 45, "V12" gives 0).
int numberValue(std::string_view text);

// The number of a run for digit d: the run with every "*" replaced by d, read as a number
// ("12*" and 5 give 125; "1* " and 3 give 13).
int runNumber(std::string_view run, int digit);

}  // namespace shell
