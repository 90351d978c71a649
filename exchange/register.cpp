// The exchange screens in the registry.
#include "exchange/register.h"

#include "dictionary/menucodes.h"
#include "exchange/chkdisk.h"
#include "exchange/enviar4.h"
#include "exchange/receive.h"
#include "exchange/telefono.h"
#include "exchange/ventadis.h"

namespace exchange {

void registerExchange(shell::Registry& reg) {
  reg.screens[code(dictionary::MenuCode::kSendSales)] = ENVIAR4;
  reg.screens[code(dictionary::MenuCode::kCheckDiskette)] = CHKDISK;
  reg.screens[code(dictionary::MenuCode::kReceiveSales)] = VENTADIS;
  reg.screens[code(dictionary::MenuCode::kReceivingPhones)] = TELEFONO;
  reg.procedures["RECUPERA_RECIBO"] = recoverReceiptAtStartup;
}

}  // namespace exchange
