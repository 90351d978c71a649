// The configuration screens in the registry.
#include "config/register.h"

#include "config/gameparams.h"
#include "config/groups.h"
#include "config/lotteries.h"
#include "config/saleslimits.h"
#include "config/ticketdesign.h"

namespace config {

void registerConfig(shell::Registry& reg) {
  reg.screens[11] = AM_LOTER;
  reg.screens[12] = TIPOLOTE;
  reg.screens[14] = AGENCIA;
  reg.screens[15] = JUGADA_N;
  reg.screens[17] = GRUPOS;
  reg.screens[110] = EQUIVALE;
}

}  // namespace config
