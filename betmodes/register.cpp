#include "betmodes/register.h"

#include "betmodes/camlot.h"
#include "betmodes/capterm.h"
#include "betmodes/permnum.h"
#include "betmodes/repetir.h"
#include "betmodes/reptick.h"

namespace betmodes {

sales::BetModes modes() {
  sales::BetModes m;
  m.REPETIR = REPETIR;
  m.CAP_TERM = CAP_TERM;
  m.REP_TICK = REP_TICK;
  m.CAM_LOT = CAM_LOT;
  m.PERM_NUM = PERM_NUM;
  return m;
}

}  // namespace betmodes
