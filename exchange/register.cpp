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
  reg.screens[code(dictionary::MenuCode::kSendSales)] = sendSalesFiles;
  reg.screens[code(dictionary::MenuCode::kCheckDiskette)] = checkTransferDisk;
  reg.screens[code(dictionary::MenuCode::kReceiveSales)] = receiveSales;
  reg.screens[code(dictionary::MenuCode::kReceivingPhones)] = editPhoneNumbers;
  reg.procedures["RECUPERA_RECIBO"] = recoverReceiptAtStartup;
}

}  // namespace exchange
