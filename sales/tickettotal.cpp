// The total of the ticket in progress and its counts.
#include "sales/tickettotal.h"

#include <algorithm>

#include "runtime/value/number.h"
#include "shell/bettexts.h"

namespace sales {

TicketTotal ticketTotal(const std::vector<shell::Bet>& ticket, LeftOutOfTotal leftOut) {
  TicketTotal total;
  for (const shell::Bet& bet : ticket) {
    if (leftOut(bet.lottery)) continue;
    const int64_t amount = rt::toCents(bet.amount);
    if (shell::isRun(bet.number)) {
      ++total.runs;
      total.cents += 10 * amount;
    } else {
      total.cents += amount;
      if (std::count_if(bet.number.begin(), bet.number.end(), [](char c) { return c != ' '; }) > 2)
        ++total.triples;
      else
        ++total.terminals;
    }
  }
  return total;
}

}  // namespace sales
