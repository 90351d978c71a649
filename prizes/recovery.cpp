// Start-up's recovery of interrupted cancellations, prize computations and payments.
#include "prizes/recovery.h"

#include <string>

#include "prizes/cancelwrite.h"
#include "prizes/paymentmark.h"
#include "prizes/paymentreceipt.h"
#include "prizes/prizeplan.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/session.h"
#include "shell/startupnotices.h"

namespace prizes {

namespace {

// The serial as text 8 wide with no decimals, trimmed, so that 42 shows as "42".
std::string serialText(double serial) { return rt::trim(rt::numberText(serial, 8, 0)); }

// Shown over the main screen once it is drawn, until a key.
void tell(shell::Session& s, const std::string& first, const std::string& second) {
  // Each notice has the same title and two lines: what was interrupted, then its outcome.
  shell::queueStartupNotice(s, {"A L E R T A", {first, second}});
}

}  // namespace

void recoverInterruptedWrites(shell::Session& s) {
  // All tables are closed first so that each recovery opens what it needs, and closed again at the
  // end so the caller starts with none open.
  s.t.areas().closeAll();
  // Cancellation first, then the computation, then payments, each told only when its journal
  // reported one.
  const cancel::Interrupted c = cancel::recoverInterrupted(s);
  if (c.found)
    tell(s, "Se interrumpi\xa2 la eliminaci\xa2n del ticket N\xa7 " + serialText(c.serial) + ".",
         c.whole ? "El ticket qued\xa2 eliminado completo." : "El ticket no se elimin\xa2: qued\xa2 como estaba.");
  const InterruptedDraw d = recoverInterruptedComputation(s);
  if (d.found)
    tell(s, "Se interrumpi\xa2 el c\xa0lculo de premios de " + d.draw + ".",
         d.whole ? "Los premios y totales quedaron grabados completos."
                 : "No se grab\xa2 ning\xa3n premio: calcule de nuevo.");
  // Whatever payments were finished is handed on so that their receipts can be offered for
  // printing again.
  pay::offerReceiptAgain(s, pay::finishInterruptedPayments(s));
  s.t.areas().closeAll();
}

}  // namespace prizes
