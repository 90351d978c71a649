// The payment receipt.
#include "prizes/paymentreceipt.h"

#include "runtime/expr/keyfuncs.h"
#include "runtime/screen/screen.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/confirm.h"
#include "shell/numbertexts.h"
#include "shell/printcodes.h"
#include "shell/printercheck.h"
#include "shell/ticketprinter.h"
#include "shell/timetexts.h"
#include "shell/windows.h"

namespace prizes::pay {

namespace {
using shell::printcodes::kReset;
using shell::printcodes::kSO;  // double width for the rest of the line
}

void printReceipt(shell::Session& s, double ser, rt::Money total) {
  s.t.printer().setTarget(s.g.init_pto);
  // The empty body repeats the printer check until it reports ready; nothing else ends the loop.
  while (!shell::waitForPrinter(s)) {
  }
  shell::ticket::Output out(s);
  out.device(true);
  // Every line starts one column past the margin, e.g. init_mar 2 prints at column 3.
  const int col = static_cast<int>(s.g.init_mar) + 1;
  out.at(out.row(), col, "N\xa7 Ticket cancelado");
  // The serial is padded by NTOS to 8 characters and printed double width by kSO.
  out.next(col, std::string(kSO) + rt::expr::NTOS(ser, 8));
  // The booth line is left out when the label is blank.
  if (!shell::ticket::blank(s.g.taquilla)) out.next(col, out.convert(s.g.taquilla));
  out.next(col, "Fecha canc.: " + s.t.clock().today().dmy());
  out.next(col, "Hora canc. : " + shell::storedTime(s.t.clock()));
  out.next(col, "Monto cancelado : ");
  out.next(col, std::string(kSO) + shell::groupedAmount(total));
  // The reset codes go init_sal + 1 rows below the current one, e.g. four rows down for init_sal
  // 3.
  out.at(out.row() + static_cast<int>(s.g.init_sal) + 1, col, kReset);
  out.next(col, " ");
  out.close();
  out.device(false);
}

void offerReceiptAgain(shell::Session& s, const Owed& o) {
  if (!o.owed) return;
  rt::Screen& scr = s.t.screen();
  // The whole screen is saved before the window opens, so restoreAll can bring back what the
  // window covers.
  const std::string saved = scr.saveAll();
  shell::openWindow(s, 9, 10, 16, 70, "A L E R T A", {}, s.g.colvauxi, s.g.coltitle, s.g.colvauxi);
  s.t.say(11, 13, "Se interrumpi\xa2 el pago del ticket N\xa7 " + rt::trim(rt::numberText(o.serial, 8, 0)) + ".");
  s.t.say(12, 13, "Los premios quedaron pagados: " + shell::groupedAmount(rt::Money::ofCents(o.cents)));
  s.t.say(13, 13, "Reimprimir recibo");
  const bool again = shell::confirmYesNo(s, 14, 13);
  scr.restoreAll(saved);
  if (again) printReceipt(s, o.serial, rt::Money::ofCents(o.cents));
  // The journal is erased whatever the answer, so the same payment is not offered again at the
  // next start.
  receiptDone(s);
}

}  // namespace prizes::pay
