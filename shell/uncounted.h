// Lotteries kept out of every total: those whose code begins with "Ñ" or "-N".
#pragma once
#include <string>

namespace shell {

// True for a lottery code beginning with "\xa5" (Ñ) or with "-N": its bets and amounts are left
// out of the ticket total, the bet list's sums and the day's money totals.
bool leftOutOfTotals(const std::string& code);

}  // namespace shell
