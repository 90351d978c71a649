// The cash reconciliation screens in the registry.
#include "cash/register.h"

#include "cash/lineitems.h"
#include "cash/movements.h"
#include "dictionary/menucodes.h"

namespace cash {

void registerCash(shell::Registry& reg) {
  reg.screens[code(dictionary::MenuCode::kCashLineItems)] = editLineItems;
  reg.screens[code(dictionary::MenuCode::kCashMovements)] = editCashMovements;
}

}  // namespace cash
