// Marking a ticket's prizes paid under the payment gate.
#include "prizes/paymentmark.h"

#include <string>
#include <utility>
#include <vector>

#include "prizes/paymentareas.h"
#include "prizes/prizerecords.h"
#include "runtime/value/number.h"
#include "sales/gatelock.h"

namespace prizes::pay {

namespace {

using PayList = std::vector<std::pair<std::string, int64_t>>;

int64_t& entry(PayList& list, const std::string& key) {
  for (auto& e : list)
    if (e.first == key) return e.second;
  list.emplace_back(key, 0);
  return list.back().second;
}

}  // namespace

Marked markTicketPaid(shell::Session& s, double ser, const std::vector<DrawId>& listed) {
  rt::WorkAreas& areas = s.t.areas();
  rt::WorkArea& prizes = areas.area(kPrizes);
  Marked m;
  PayList list;
  {
    // One terminal at a time marks a ticket; the record locks keep any other writer out.
    sales::GateLock gate(prizes.path(), sales::Gate::Payment);
    if (!gate.held()) return m;
    const rt::Value key = rt::Value::number(ser, 0);
    std::vector<DrawId> draws = listed;
    for (prizes.seek(key); !prizes.eof() && prizes.field("SERIAL").asNumber() == ser; prizes.skip())
      addDraw(draws, prizes.field("FECHA").asDate(), prizes.field("LOTERIA").asText());
    const DrawsHeld held(s, draws);
    if (!held.held()) {
      m.busy = true;
      return m;
    }
    for (prizes.seek(key); !prizes.eof() && prizes.field("SERIAL").asNumber() == ser; prizes.skip()) {
      int64_t& amount = entry(list, modeKeyOfCurrent(s));
      if (prizes.field("PAGADO").asLogical()) continue;
      prizes.waitLock();  // reads the record again: another terminal may have paid it meanwhile
      if (prizes.field("PAGADO").asLogical()) continue;
      if (factsOfCurrent(s).expired) {
        markExpired(s, prizes);
      } else {
        const int64_t cents = rt::toCents(prizes.field("MONTO_PAGA").asNumber());
        markPaid(s, prizes);
        amount += cents;
        m.paidCents += cents;
      }
      ++m.records;
    }
    prizes.unlock();
    areas.commitAll();
  }
  if (m.records == 0) return m;
  rt::WorkArea& modes = areas.area(kModes);
  for (const auto& [modeKey, cents] : list) {
    if (!modes.seek(rt::Value::text(modeKey))) continue;  // no game mode: nothing to store into
    modes.waitLock();
    modes.setField("ACUM_PAGAD", rt::Value::number(rt::fromCents(cents), 2));
    modes.unlock();
  }
  areas.commitAll();
  return m;
}

}  // namespace prizes::pay
