// The reset of a processed draw.
#include "prizes/rerun.h"

#include <cstdint>
#include <string>
#include <vector>

#include "prizes/drawrecords.h"
#include "runtime/value/number.h"
#include "shell/session.h"

namespace prizes {

namespace {

void zeroPrizes(rt::WorkArea& a) {
  a.waitLock();
  a.setField("PREMIOS", centsValue(0));
  a.unlock();
}

// A paid prize the reset keeps, as the totals count it.
struct Kept {
  std::string mode;
  std::string sign;
  std::string seller;
  int64_t cents = 0;
};

// Deletes the unpaid prize records of the draw (every mode and sign, so that no prize of an earlier
// run under another sign stays payable); returns the paid ones, which stay.
std::vector<Kept> dropUnpaidPrizes(rt::WorkArea& prizes, const Draw& d) {
  std::vector<Kept> kept;
  prizes.seek(rt::Value::text(prizeDrawKey(d.date, d.lottery)));
  while (!prizes.eof() && prizes.field("FECHA").asDate() == d.date && prizes.field("LOTERIA").asText() == d.lottery) {
    if (prizes.field("PAGADO").asLogical()) {
      kept.push_back({prizes.field("TIPO").asText(), prizes.field("SIGNO").asText(), prizes.field("VENDIDO").asText(),
                      rt::toCents(prizes.field("MONTO_PAGA").asNumber())});
    } else {
      prizes.waitLock();
      prizes.markDeleted();
      prizes.unlock();
    }
    prizes.skip();
  }
  return kept;
}

}  // namespace

void resetDraw(shell::Session& s, const Draw& d) {
  rt::WorkAreas& areas = s.t.areas();
  const std::string lot = d.lottery;

  const std::vector<Kept> kept = dropUnpaidPrizes(areas.area(area::GANADORE), d);

  // The day totals of every mode and sign of the lottery follow the prize records they sum.
  rt::WorkArea& totals = areas.area(area::TOTALES);
  if (totals.seek(rt::Value::text(dayTotalKey(d.date, lot)))) {
    while (!totals.eof() && totals.field("FECHA").asDate() == d.date && totals.field("LOTERIA").asText() == lot) {
      zeroPrizes(totals);
      totals.skip();
    }
  }

  rt::WorkArea& terminals = areas.area(area::TOTALCAJ);
  if (terminals.seek(rt::Value::text(terminalDayKey(d.date)))) {
    while (!terminals.eof() && terminals.field("FECHA").asDate() == d.date) {
      if (terminals.field("LOTERIA").asText() == lot) zeroPrizes(terminals);
      terminals.skip();
    }
  }

  rt::WorkArea& received = areas.area(area::MTOTALES);
  if (received.seek(rt::Value::text(receivedByLotteryKey(d.date, lot)))) {
    while (!received.eof() && received.field("FECHA").asDate() == d.date && received.field("LOTERIA").asText() == lot) {
      zeroPrizes(received);
      received.skip();
    }
  }

  // What was paid stays counted: the computation adds no prize a paid record covers.
  received.setOrder(2);
  for (const Kept& k : kept) {
    addToDayTotal(totals, d.date, lot, k.mode, k.sign, k.cents);
    GRAB_PRE(terminals, received, d.date, k.seller, lot, k.cents);
  }
  areas.commitAll();

  rt::WorkArea& numbers = areas.area(area::NGANADOR);
  numbers.seek(rt::Value::text(drawKey(d.date, lot)));
  while (!numbers.eof() && numbers.field("FECHA").asDate() == d.date && numbers.field("LOTERIA").asText() == lot) {
    numbers.waitLock();
    numbers.markDeleted();
    numbers.unlock();
    numbers.skip();
  }
  areas.commitAll();
}

}  // namespace prizes
