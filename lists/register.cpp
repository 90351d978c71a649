// The number lists in the registry.
#include "lists/register.h"

#include "dictionary/menucodes.h"
#include "lists/list_may.h"
#include "lists/lista_sl.h"

namespace lists {

void registerLists(shell::Registry& reg) {
  reg.screens[code(dictionary::MenuCode::kDayList)] = LISTA_SL;
  reg.screens[code(dictionary::MenuCode::kNumbersAbove)] = LIST_MAY;
  reg.screens[code(dictionary::MenuCode::kNumbersBelow)] = LIST_MAY;
}

}  // namespace lists
