// The number lists in the registry.
#include "lists/register.h"

#include "dictionary/menucodes.h"
#include "lists/list_may.h"
#include "lists/lista_sl.h"

namespace lists {

void registerLists(shell::Registry& reg) {
  reg.screens[code(dictionary::MenuCode::kDayList)] = showDailyList;
  reg.screens[code(dictionary::MenuCode::kNumbersAbove)] = listNumbersByAmount;
  reg.screens[code(dictionary::MenuCode::kNumbersBelow)] = listNumbersByAmount;
}

}  // namespace lists
