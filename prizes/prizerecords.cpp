// The payment fields of a prize record.
#include "prizes/prizerecords.h"

#include "runtime/value/text.h"
#include "shell/timetexts.h"
#include "store/writeplan.h"

namespace prizes {

// With 30 expiry days, a prize is still payable on the 30th day after the sale and counts as
// expired from the 31st, since the comparison is strictly greater.
bool prizeExpired(rt::Date today, rt::Date saleDate, int expiryDays) {
  if (saleDate.empty()) return true;
  return today > saleDate.plusDays(expiryDays);
}

namespace {

// Shared by both markers: the four payment fields are set in the record bytes `rec`, and
// PAGADO_POR takes the session's terminal id in either case.
void markClosed(shell::Session& s, const rt::WorkArea& prizes, std::string& rec, rt::Date paidOn,
                const std::string& time) {
  using store::WritePlan;
  WritePlan::setField(prizes, rec, "PAGADO", rt::Value::logical(true));
  WritePlan::setField(prizes, rec, "FECHA_PAGO", rt::Value::date(paidOn));
  WritePlan::setField(prizes, rec, "HORA_PAGO", rt::Value::text(time));
  WritePlan::setField(prizes, rec, "PAGADO_POR", rt::Value::text(s.g.nven));
}

}  // namespace

void markPaid(shell::Session& s, const rt::WorkArea& prizes, std::string& rec) {
  markClosed(s, prizes, rec, s.t.clock().today(), shell::storedTime(s.t.clock()));
}

void markExpired(shell::Session& s, const rt::WorkArea& prizes, std::string& rec) {
  // An empty date keeps FECHA_PAGO empty, and kExpiredMark in HORA_PAGO is what closedExpired
  // tests later.
  markClosed(s, prizes, rec, rt::Date(), kExpiredMark);
}

bool closedExpired(const rt::WorkArea& prizes) {
  // HORA_PAGO is trimmed so that field padding does not spoil the comparison with the mark.
  return prizes.field("PAGADO").asLogical() && rt::trim(prizes.field("HORA_PAGO").asText()) == kExpiredMark;
}

}  // namespace prizes
