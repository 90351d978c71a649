// The payment fields of a prize record (GANADORE): a prize paid by this terminal, and an expired
// prize closed without payment, which keeps no payment date so that it never counts as paid out.
#pragma once
#include <string>

#include "runtime/value/date.h"
#include "runtime/workarea/workarea.h"
#include "shell/session.h"

namespace prizes {

// HORA_PAGO of an expired prize closed without payment (in place of a time of payment).
inline constexpr const char* kExpiredMark = "CADUCO";

// True when a prize of a ticket sold on `saleDate` has expired on `today`: today lies strictly after
// the sale date plus the expiry days. An empty sale date (no ticket record) has always expired.
bool prizeExpired(rt::Date today, rt::Date saleDate, int expiryDays);

// The bytes `rec` of a record of `prizes` paid now by this terminal: PAGADO set, FECHA_PAGO today,
// HORA_PAGO the 12-hour time, PAGADO_POR the terminal id.
void markPaid(shell::Session& s, const rt::WorkArea& prizes, std::string& rec);

// The bytes of a record closed as expired and unpaid: PAGADO set so that it is never offered
// again, FECHA_PAGO left empty (no paid-tickets day ever takes it), HORA_PAGO "CADUCO", PAGADO_POR
// the terminal that closed it.
void markExpired(shell::Session& s, const rt::WorkArea& prizes, std::string& rec);

// True when the current record was closed as expired without payment.
bool closedExpired(const rt::WorkArea& prizes);

}  // namespace prizes
