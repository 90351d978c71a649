#include "betmodes/register.h"

namespace betmodes {

sales::BetModes modes() {
  sales::BetModes m;
  return m;
}

}  // namespace betmodes
