// The prize screens in the registry.
#include "prizes/register.h"

#include "prizes/cancel.h"
#include "prizes/payment.h"
#include "prizes/recovery.h"
#include "prizes/results.h"

namespace prizes {

void registerPrizes(shell::Registry& reg) {
  reg.screens[24] = NGANADOR;
  reg.screens[25] = GANADOR;
  reg.screens[27] = ELIMTICK;
  reg.procedures["RECUPERA_PREMIOS"] = recoverInterruptedWrites;
}

}  // namespace prizes
