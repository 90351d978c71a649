// Start-up's recovery of interrupted cancellations and payments.
#include "prizes/recovery.h"

#include <string>

#include "prizes/cancelwrite.h"
#include "prizes/paymentmark.h"
#include "prizes/paymentreceipt.h"
#include "prizes/prizeplan.h"
#include "runtime/screen/screen.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/session.h"
#include "shell/windows.h"

namespace prizes {

namespace {

std::string serialText(double serial) { return rt::trim(rt::numberText(serial, 8, 0)); }

void tell(shell::Session& s, const std::string& first, const std::string& second) {
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  shell::WINDOW(s, 9, 10, 14, 70, "A L E R T A", {}, s.g.colvauxi, s.g.coltitle, s.g.colvauxi);
  s.t.say(11, 13, first);
  s.t.say(12, 13, second);
  s.t.keyboard().wait(10);
  scr.restoreAll(saved);
}

}  // namespace

void recoverInterruptedWrites(shell::Session& s) {
  s.t.areas().closeAll();
  const cancel::Interrupted c = cancel::recoverInterrupted(s);
  if (c.found)
    tell(s, "Se interrumpi\xa2 la eliminaci\xa2n del ticket N\xa7 " + serialText(c.serial) + ".",
         c.whole ? "El ticket qued\xa2 eliminado completo." : "El ticket no se elimin\xa2: qued\xa2 como estaba.");
  s.t.areas().closeAll();
  const InterruptedDraw d = finishInterruptedComputations(s, true);
  if (d.found)
    tell(s, "Se interrumpi\xa2 el c\xa0lculo de premios de " + d.draw + ".",
         d.whole ? "Los premios y totales quedaron grabados completos."
                 : "No se grab\xa2 ning\xa3n premio: calcule de nuevo.");
  s.t.areas().closeAll();
  pay::offerReceiptAgain(s, pay::finishInterruptedPayments(s));
  s.t.areas().closeAll();
}

}  // namespace prizes
