// The total of the ticket in progress and its counts.
#include "sales/tickettotal.h"

#include <algorithm>

#include "shell/bettexts.h"

namespace sales {

// Only the bets whose lottery leftOut does not name count toward the amount or any count. Runs are
// found by shell::isRun.
TicketTotal ticketTotal(const std::vector<shell::Bet>& ticket, LeftOutOfTotal leftOut) {
  TicketTotal total;
  for (const shell::Bet& bet : ticket) {
    if (leftOut(bet.lottery)) continue;
    if (shell::isRun(bet.number)) {
      ++total.runs;
      // A run covers ten numbers, so a run bet of 5 adds 50 to the amount.
      total.amount += bet.amount * 10;
    } else {
      total.amount += bet.amount;
      // Only non-blank characters count: "12 " has two and is a terminal, "123" has three and is a
      // triple.
      if (std::count_if(bet.number.begin(), bet.number.end(), [](char c) { return c != ' '; }) > 2)
        ++total.triples;
      else
        ++total.terminals;
    }
  }
  return total;
}

}  // namespace sales
