// The exchange screens in the registry.
#include "exchange/register.h"

#include "exchange/chkdisk.h"
#include "exchange/enviar4.h"
#include "exchange/receive.h"
#include "exchange/telefono.h"
#include "exchange/ventadis.h"

namespace exchange {

void registerExchange(shell::Registry& reg) {
  reg.screens[213] = ENVIAR4;
  reg.screens[214] = CHKDISK;
  reg.screens[215] = VENTADIS;
  reg.screens[515] = TELEFONO;
  reg.procedures["RECUPERA_RECIBO"] = recoverReceiptAtStartup;
}

}  // namespace exchange
