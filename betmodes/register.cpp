#include "betmodes/register.h"

#include "betmodes/camlot.h"
#include "betmodes/capterm.h"
#include "betmodes/permnum.h"
#include "betmodes/repetir.h"
#include "betmodes/reptick.h"

namespace betmodes {

sales::BetModes modes() {
  sales::BetModes m;
  m.REPETIR = repeatBetsInLotteries;
  m.CAP_TERM = addTripleTerminals;
  m.REP_TICK = repeatEarlierTicket;
  m.CAM_LOT = moveBetsToLottery;
  m.PERM_NUM = enterPermutations;
  return m;
}

}  // namespace betmodes
