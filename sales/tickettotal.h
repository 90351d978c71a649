// The total of the ticket in progress and its counts of triples, terminals and runs: worked out
// here for the bet list of the sales screen and for both printed ticket layouts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "shell/bet.h"
#include "shell/uncounted.h"

namespace sales {

struct TicketTotal {
  rt::Money amount;   // a run ten times its amount
  int triples = 0;    // bets on a number of more than 2 characters without its blanks
  int terminals = 0;  // bets on any other number without "*"
  int runs = 0;       // bets on a number holding "*"
};

// Which lotteries a total leaves out, by lottery code.
using LeftOutOfTotal = bool (*)(const std::string& lottery);

// Sums, in list order, every bet of `ticket` whose lottery `leftOut` does not name (the bets it
// names count nowhere): a run counts once among the runs and ten times its amount in the total;
// any other number adds its amount and counts as a triple or a terminal. The sales screen and the
// 20-column ticket leave out the lotteries of shell::leftOutOfTotals; the 40-column ticket its own.
TicketTotal ticketTotal(const std::vector<shell::Bet>& ticket, LeftOutOfTotal leftOut = shell::leftOutOfTotals);

}  // namespace sales
