// The sign a bet carries in the lottery it joins, so that a draw can pay it: where the lottery is
// drawn with signs only a bet of one of the twelve signs wins, where it is not only a bet without
// a sign (prizes/drawsign.h). Every bet-entry mode asks it of the bets it adds.
#pragma once
#include <string>
#include <vector>

namespace shell {
struct Session;
}

namespace sales {

// The signs under which a bet of sign `sign` joins `lottery` (TIPOLOTE in the sales screen's
// area): where it is drawn with signs, the bet's own sign, or the twelve when it is "D" (all signs,
// sold as twelve bets as the sales screen sells it), and none when it has no sign (it cannot
// join); where it is not (or has no game parameters), the blank sign alone.
std::vector<std::string> payableSigns(shell::Session& s, const std::string& lottery, const std::string& sign);

// The error window (2 seconds) of a bet that did not join for want of a sign: "<lottery> se juega
// con signo" and the bet's number text below.
void tellSignNeeded(shell::Session& s, const std::string& lottery, const std::string& number);

}  // namespace sales
