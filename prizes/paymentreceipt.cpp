// The payment receipt.
#include "prizes/paymentreceipt.h"

#include "runtime/expr/keyfuncs.h"
#include "sales/ticketprinter.h"
#include "shell/printcodes.h"
#include "shell/numbertexts.h"
#include "shell/printercheck.h"
#include "shell/timetexts.h"

namespace prizes::pay {

namespace {
using shell::printcodes::kSO;  // double width for the rest of the line
}

void printReceipt(shell::Session& s, double ser, double total) {
  s.t.printer().setTarget(s.g.init_pto);
  while (!shell::IMPRES(s)) {
  }
  sales::ticket::Output out(s);
  out.device(true);
  const int col = static_cast<int>(s.g.init_mar) + 1;
  out.at(out.row(), col, "N\xa7 Ticket cancelado");
  out.next(col, std::string(kSO) + rt::expr::NTOS(ser, 8));
  if (!sales::ticket::blank(s.g.taquilla)) out.next(col, out.convert(s.g.taquilla));
  out.next(col, "Fecha canc.: " + s.t.clock().today().dmy());
  out.next(col, "Hora canc. : " + shell::HORA(s.t.clock()));
  out.next(col, "Monto cancelado : ");
  out.next(col, std::string(kSO) + shell::MONTO_STR(total));
  out.at(out.row() + static_cast<int>(s.g.init_sal) + 1, col, "\x1b@");
  out.next(col, " ");
  out.close();
  out.device(false);
}

}  // namespace prizes::pay
