// The configuration screens in the registry.
#include "config/register.h"

#include "config/gameparams.h"
#include "config/groups.h"
#include "config/lotteries.h"
#include "config/saleslimits.h"
#include "config/ticketdesign.h"
#include "dictionary/menucodes.h"

namespace config {

// Each screen is stored under the option code of its main-menu entry. Assigning again under a code
// replaces the screen stored there, so the last registration for a code wins.
void registerConfig(shell::Registry& reg) {
  reg.screens[code(dictionary::MenuCode::kLotteries)] = editLotteries;
  reg.screens[code(dictionary::MenuCode::kGameParameters)] = editGameModes;
  reg.screens[code(dictionary::MenuCode::kTicketDesign)] = editTicketDesign;
  reg.screens[code(dictionary::MenuCode::kSalesLimits)] = editSalesLimits;
  reg.screens[code(dictionary::MenuCode::kLotteryGroups)] = editLotteryGroups;
  reg.screens[code(dictionary::MenuCode::kSystemEquivalences)] = showSystemEquivalences;
}

}  // namespace config
