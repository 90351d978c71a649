// The reset of a processed draw.
#include "prizes/rerun.h"

#include "prizes/drawrecords.h"
#include "shell/session.h"

namespace prizes {

namespace {

void zeroPrizes(rt::WorkArea& a) {
  a.waitLock();
  a.setField("PREMIOS", centsValue(0));
  a.unlock();
}

}  // namespace

void resetDraw(shell::Session& s, const Draw& d) {
  rt::WorkAreas& areas = s.t.areas();
  const std::string lot = d.lottery;

  rt::WorkArea& numbers = areas.area(area::NGANADOR);
  numbers.seek(rt::Value::text(drawKey(d.date, lot)));
  while (!numbers.eof() && numbers.field("FECHA").asDate() == d.date && numbers.field("LOTERIA").asText() == lot) {
    numbers.waitLock();
    numbers.markDeleted();
    numbers.unlock();
    numbers.skip();
  }

  // Every prize of the date and lottery, so that no prize of an earlier run under another sign
  // stays payable.
  rt::WorkArea& prizes = areas.area(area::GANADORE);
  prizes.seek(rt::Value::text(prizeDrawKey(d.date, lot)));
  while (!prizes.eof() && prizes.field("FECHA").asDate() == d.date && prizes.field("LOTERIA").asText() == lot) {
    prizes.waitLock();
    prizes.markDeleted();
    prizes.unlock();
    prizes.skip();
  }

  // The day totals of every mode and sign of the lottery follow the prize records they sum.
  rt::WorkArea& totals = areas.area(area::TOTALES);
  if (totals.seek(rt::Value::text(dayTotalKey(d.date, lot)))) {
    while (!totals.eof() && totals.field("FECHA").asDate() == d.date && totals.field("LOTERIA").asText() == lot) {
      zeroPrizes(totals);
      totals.skip();
    }
  }

  rt::WorkArea& terminals = areas.area(area::TOTALCAJ);
  if (terminals.seek(rt::Value::text(terminalTotalKey(d.date)))) {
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
  areas.commitAll();
}

}  // namespace prizes
