#include "betmodes/register.h"

#include "betmodes/camlot.h"
#include "betmodes/capterm.h"
#include "betmodes/permnum.h"
#include "betmodes/repetir.h"
#include "betmodes/reptick.h"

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
