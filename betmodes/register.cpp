/*
 * Gathers the five bet-entry functions of this namespace into one sales::BetModes table, which the
 * sales screen calls from its function keys.
 */
#include "betmodes/register.h"

#include "betmodes/lotterychange.h"
#include "betmodes/tripleterminals.h"
#include "betmodes/permnum.h"
#include "betmodes/repeatbets.h"
#include "betmodes/earlierticket.h"

namespace betmodes {

sales::BetModes modes() {
  sales::BetModes m;
  m.repeatBets = repeatBetsInLotteries;
  m.tripleTerminals = addTripleTerminals;
  m.repeatTicket = repeatEarlierTicket;
  m.moveBets = moveBetsToLottery;
  m.permutations = enterPermutations;
  return m;
}

}  // namespace betmodes
