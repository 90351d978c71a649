// The cash movements screen " Actualizar INGRESOS y GASTOS " (option code 211): one seller's
// income and expense movements of one day, with the day's totals and balance.
#pragma once
#include "shell/session.h"

namespace cash {

// The manager chooses the seller and the date; every other user works on the terminal id and
// today. A day without movements starts with the entry of the first one; otherwise the list of
// the day's movements (Down past the last opens a new row, Enter edits the highlighted one under
// its record lock). Every movement is written committed and unlocked at once. Closes every table
// when it ends.
void editCashMovements(shell::Session& s);

}  // namespace cash
