// The bet-entry modes the sales screen starts from its function keys (F1, F3, F7, Ctrl-F1,
// Ctrl-F2). They live in their own subsystem, which builds on this one, so the program's entry
// point hands them to the sales screen when it registers it. A mode left empty does nothing.
#pragma once
#include <functional>

namespace shell {
struct Session;
}

namespace sales {

struct SalesState;

struct BetModes {
  using Mode = std::function<void(shell::Session&, SalesState&)>;
  Mode repeatBets;       // F1: repeat one lottery's bets in other lotteries
  Mode tripleTerminals;  // F3: the terminals of the ticket's triples
  Mode repeatTicket;     // Ctrl-F2: reload an earlier ticket's bets
  Mode moveBets;         // Ctrl-F1: move one lottery's bets to another lottery
  Mode permutations;     // F7: the permutations of a number
};

}  // namespace sales
