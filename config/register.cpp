// The configuration screens in the registry.
#include "config/register.h"

#include "config/gameparams.h"
#include "config/groups.h"
#include "config/lotteries.h"
#include "config/saleslimits.h"
#include "config/ticketdesign.h"
#include "dictionary/menucodes.h"

namespace config {

void registerConfig(shell::Registry& reg) {
  reg.screens[code(dictionary::MenuCode::kLotteries)] = AM_LOTER;
  reg.screens[code(dictionary::MenuCode::kGameParameters)] = TIPOLOTE;
  reg.screens[code(dictionary::MenuCode::kTicketDesign)] = AGENCIA;
  reg.screens[code(dictionary::MenuCode::kSalesLimits)] = JUGADA_N;
  reg.screens[code(dictionary::MenuCode::kLotteryGroups)] = GRUPOS;
  reg.screens[code(dictionary::MenuCode::kSystemEquivalences)] = EQUIVALE;
}

}  // namespace config
