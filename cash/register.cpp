// The cash reconciliation screens in the registry.
#include "cash/register.h"

#include "cash/lineitems.h"
#include "cash/movements.h"

namespace cash {

void registerCash(shell::Registry& reg) {
  reg.screens[210] = TAB_RENG;
  reg.screens[211] = MOV_INGA;
}

}  // namespace cash
