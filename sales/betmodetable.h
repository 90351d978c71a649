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
  Mode REPETIR;   // F1: repeat one lottery's bets in other lotteries
  Mode CAP_TERM;  // F3: the terminals of the ticket's triples
  Mode REP_TICK;  // Ctrl-F2: reload an earlier ticket's bets
  Mode CAM_LOT;   // Ctrl-F1: move one lottery's bets to another lottery
  Mode PERM_NUM;  // F7: the permutations of a number
};

}  // namespace sales
