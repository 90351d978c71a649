// The number lists in the registry.
#include "lists/register.h"

#include "dictionary/menucodes.h"
#include "lists/amountlist.h"
#include "lists/dailylistscreen.h"

namespace lists {

// Both amount screens share one handler, listNumbersByAmount; each registry slot is keyed by the
// menu code, so assigning a code again replaces its screen.
void registerLists(shell::Registry& reg) {
  reg.screens[code(dictionary::MenuCode::kDayList)] = showDailyList;
  reg.screens[code(dictionary::MenuCode::kNumbersAbove)] = listNumbersByAmount;
  reg.screens[code(dictionary::MenuCode::kNumbersBelow)] = listNumbersByAmount;
}

}  // namespace lists
