// The prize screens in the registry.
#include "prizes/register.h"

#include "dictionary/menucodes.h"
#include "prizes/cancel.h"
#include "prizes/payment.h"
#include "prizes/recovery.h"
#include "prizes/results.h"

namespace prizes {

// The three screens are keyed by their main-menu codes; the recovery is registered as a procedure
// called by name, not as a menu option.
void registerPrizes(shell::Registry& reg) {
  reg.screens[code(dictionary::MenuCode::kComputePrizes)] = enterDrawResults;
  reg.screens[code(dictionary::MenuCode::kPayWinner)] = payPrizes;
  reg.screens[code(dictionary::MenuCode::kCancelTicket)] = cancelTicketOnScreen;
  reg.procedures["RECUPERA_PREMIOS"] = recoverInterruptedWrites;
}

}  // namespace prizes
