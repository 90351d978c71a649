// The reset of a processed draw, planned.
#include "prizes/rerun.h"

#include <cstdint>
#include <string>
#include <vector>

#include "prizes/drawrecords.h"
#include "prizes/prizeplan.h"
#include "runtime/value/number.h"
#include "shell/session.h"
#include "store/receivedtickets.h"

namespace prizes {

namespace {

using store::WritePlan;

// A paid prize the reset keeps, as the totals count it.
struct Kept {
  std::string mode;
  std::string sign;
  std::string seller;
  int64_t cents = 0;
  bool terminal = true;  // sold at a terminal, not received from another agency
};

// PREMIOS of the current record set to 0 in the plan.
void zeroPrizes(WritePlan& plan, rt::WorkArea& a) {
  WritePlan::setField(a, plan.change(a, a.recno()), "PREMIOS", centsValue(0));
}

// The unpaid prize records of the draw deleted (every mode and sign, so that no prize of an earlier
// run under another sign stays payable); the paid ones, which stay, returned.
std::vector<Kept> dropUnpaidPrizes(WritePlan& plan, rt::WorkArea& prizes, const Draw& d,
                                   const store::ReceivedTickets& received) {
  std::vector<Kept> kept;
  prizes.seek(rt::Value::text(prizeDrawKey(d.date, d.lottery)));
  for (; !prizes.eof() && prizes.field("FECHA").asDate() == d.date && prizes.field("LOTERIA").asText() == d.lottery;
       prizes.skip()) {
    if (prizes.field("PAGADO").asLogical())
      kept.push_back({prizes.field("TIPO").asText(), prizes.field("SIGNO").asText(), prizes.field("VENDIDO").asText(),
                      rt::toCents(prizes.field("MONTO_PAGA").asNumber()),
                      !received.has(prizes.field("SERIAL").asNumber())});
    else
      WritePlan::setDeleted(plan.change(prizes, prizes.recno()));
  }
  return kept;
}

}  // namespace

void planReset(WritePlan& plan, shell::Session& s, const Draw& d) {
  rt::WorkAreas& areas = s.t.areas();
  const std::string lot = d.lottery;

  const std::vector<Kept> kept = dropUnpaidPrizes(plan, areas.area(area::GANADORE), d, store::ReceivedTickets(s.t.names()));

  // The day totals of every mode and sign of the lottery follow the prize records they sum.
  rt::WorkArea& totals = areas.area(area::TOTALES);
  if (totals.seek(rt::Value::text(dayTotalKey(d.date, lot))))
    for (; !totals.eof() && totals.field("FECHA").asDate() == d.date && totals.field("LOTERIA").asText() == lot;
         totals.skip())
      zeroPrizes(plan, totals);

  rt::WorkArea& terminals = areas.area(area::TOTALCAJ);
  if (terminals.seek(rt::Value::text(terminalDayKey(d.date))))
    for (; !terminals.eof() && terminals.field("FECHA").asDate() == d.date; terminals.skip())
      if (terminals.field("LOTERIA").asText() == lot) zeroPrizes(plan, terminals);

  rt::WorkArea& received = areas.area(area::MTOTALES);
  received.setOrder(1);
  if (received.seek(rt::Value::text(receivedByLotteryKey(d.date, lot))))
    for (; !received.eof() && received.field("FECHA").asDate() == d.date && received.field("LOTERIA").asText() == lot;
         received.skip())
      zeroPrizes(plan, received);

  // What was paid stays counted: the computation adds no prize a paid record covers.
  received.setOrder(2);
  for (const Kept& k : kept) {
    planDayTotal(plan, totals, d.date, lot, k.mode, k.sign, k.cents);
    planTerminalTotals(plan, terminals, received, d.date, k.seller, lot, k.cents, k.terminal);
  }

  rt::WorkArea& numbers = areas.area(area::NGANADOR);
  numbers.seek(rt::Value::text(drawKey(d.date, lot)));
  for (; !numbers.eof() && numbers.field("FECHA").asDate() == d.date && numbers.field("LOTERIA").asText() == lot;
       numbers.skip())
    WritePlan::setDeleted(plan.change(numbers, numbers.recno()));
}

}  // namespace prizes
