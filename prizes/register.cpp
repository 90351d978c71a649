// The prize screens in the registry.
#include "prizes/register.h"

#include "prizes/cancel.h"
#include "prizes/payment.h"

namespace prizes {

void registerPrizes(shell::Registry& reg) {
  reg.screens[25] = GANADOR;
  reg.screens[27] = ELIMTICK;
}

}  // namespace prizes
