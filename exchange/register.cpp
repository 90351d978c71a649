// The exchange screens in the registry.
#include "exchange/register.h"

#include "dictionary/menucodes.h"
#include "exchange/drivefiles.h"
#include "exchange/sendscreen.h"
#include "exchange/receive.h"
#include "exchange/phonenumbers.h"
#include "exchange/receivescreen.h"

namespace exchange {

// Each assignment files a screen under its main-menu option code, so a later assignment with the
// same code would replace an earlier one.
void registerExchange(shell::Registry& reg) {
  reg.screens[code(dictionary::MenuCode::kSendSales)] = sendSalesFiles;
  reg.screens[code(dictionary::MenuCode::kCheckDiskette)] = checkTransferDisk;
  reg.screens[code(dictionary::MenuCode::kReceiveSales)] = receiveSales;
  reg.screens[code(dictionary::MenuCode::kReceivingPhones)] = editPhoneNumbers;
  // This routine is registered by procedure name in a separate table, not under a menu option
  // code.
  reg.procedures["RECUPERA_RECIBO"] = recoverReceiptAtStartup;
}

}  // namespace exchange
