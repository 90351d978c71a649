// The number lists in the registry.
#include "lists/register.h"

#include "lists/list_may.h"
#include "lists/lista_sl.h"

namespace lists {

void registerLists(shell::Registry& reg) {
  reg.screens[31] = LISTA_SL;
  reg.screens[38] = LIST_MAY;
  reg.screens[39] = LIST_MAY;
}

}  // namespace lists
