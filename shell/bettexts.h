// Helpers over the number texts of bets, where a "*" in place of a digit makes a run: counting
// the "*", the range a run covers, and the amount the ticket in progress already holds on a number.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "shell/bet.h"

namespace shell {

// How many "*" the text holds.
int CANT_AST(std::string_view text);

// "DEL " + the run with its "*" as "0" + " AL " + the run with its "*" as "9".
std::string ICORRIDA(std::string_view run);

// The amount the ticket already holds on `lottery`, `mode` and `number`: plain bets on a plain
// number plus every run of the same lottery and mode that covers it; for a run, the bets on that
// same run. `skipped` (1-based, 0 for none) leaves one position out of the direct matches.
double ABUS(const std::vector<Bet>& ticket, std::string_view lottery, std::string_view mode,
            std::string_view number, int skipped);

}  // namespace shell
