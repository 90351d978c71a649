// The prize screens in the registry.
#include "prizes/register.h"

#include "prizes/results.h"

namespace prizes {

void registerPrizes(shell::Registry& reg) { reg.screens[24] = NGANADOR; }

}  // namespace prizes
