// The payment receipt on the ticket printer: the serial, the booth label, the date and time of the
// payment and the amount paid; printed once the printer is ready, however long that takes.
#pragma once
#include "prizes/paymentmark.h"
#include "runtime/value/money.h"
#include "shell/session.h"

namespace prizes::pay {

// Waits for a ready printer (the printer check asked again and again; Esc only asks it once more),
// then prints the receipt of ticket `ser` for `total` from the printer's current row, every line
// at column init_mar + 1, and gives the output back to the screen.
void printReceipt(shell::Session& s, double ser, rt::Money total);

// A payment of this terminal whose receipt a stop may have kept from printing (`o.owed`): told in a
// window with "Reimprimir recibo" and the confirmation; printed when accepted. Either way the
// payment's journal is erased after. Nothing when nothing is owed.
void offerReceiptAgain(shell::Session& s, const Owed& o);

}  // namespace prizes::pay
