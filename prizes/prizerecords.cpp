// The payment fields of a prize record.
#include "prizes/prizerecords.h"

#include "runtime/value/text.h"
#include "shell/timetexts.h"

namespace prizes {

bool prizeExpired(rt::Date today, rt::Date saleDate, int expiryDays) {
  if (saleDate.empty()) return true;
  return today > saleDate.plusDays(expiryDays);
}

void markPaid(shell::Session& s, rt::WorkArea& prizes) {
  prizes.setField("PAGADO", rt::Value::logical(true));
  prizes.setField("FECHA_PAGO", rt::Value::date(s.t.clock().today()));
  prizes.setField("HORA_PAGO", rt::Value::text(shell::HORA(s.t.clock())));
  prizes.setField("PAGADO_POR", rt::Value::text(s.g.nven));
}

void markExpired(shell::Session& s, rt::WorkArea& prizes) {
  prizes.setField("PAGADO", rt::Value::logical(true));
  prizes.setField("FECHA_PAGO", rt::Value::date(rt::Date()));
  prizes.setField("HORA_PAGO", rt::Value::text(kExpiredMark));
  prizes.setField("PAGADO_POR", rt::Value::text(s.g.nven));
}

bool closedExpired(const rt::WorkArea& prizes) {
  return prizes.field("PAGADO").asLogical() && rt::trim(prizes.field("HORA_PAGO").asText()) == kExpiredMark;
}

}  // namespace prizes
