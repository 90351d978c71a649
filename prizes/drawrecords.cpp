// Prize amounts and the record writes of the draw and prize tables.
#include "prizes/drawrecords.h"

#include "dictionary/lotterycode.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "store/gatelock.h"
#include "store/hotjournals.h"

namespace prizes {

int64_t prizeCents(double stake, double payout, double unit) {
  const int64_t den = rt::toCents(unit);
  if (den == 0) return 0;
  // (s/100 × p/100) ÷ (u/100) bolívares are s × p ÷ u cents; halves round up.
  __int128 num = static_cast<__int128>(rt::toCents(stake)) * rt::toCents(payout);
  __int128 d = den;
  if (d < 0) {
    d = -d;
    num = -num;
  }
  __int128 q = num >= 0 ? (2 * num + d) / (2 * d) : -((2 * -num + d - 1) / (2 * d));
  return static_cast<int64_t>(q);
}

rt::Value centsValue(int64_t cents) { return rt::Value::number(rt::fromCents(cents), 2); }

bool lockTerminalTotal(shell::Session& s, rt::WorkArea& t, rt::Date date, const std::string& seller,
                       const std::string& lottery) {
  const rt::Value key = rt::Value::text(terminalDayKey(date, seller, lottery));
  // A computation a stop left on TOTALCAJ writes its records again: finished before one is written.
  if (!store::finishHotJournals(s, {"TOTALCAJ"})) return false;
  if (!t.seek(key)) {
    store::GateLock gate(t.path(), store::Gate::TerminalTotals);
    if (!gate.held() || !store::finishHotJournals(s, {"TOTALCAJ"})) return false;
    if (!t.seek(key)) {
      if (!t.append()) return false;
      t.setField("FECHA", rt::Value::date(date));
      t.setField("LOTERIA", rt::Value::text(lottery));
      t.setField("VENDEDOR", rt::Value::text(seller));
      t.commit();  // the key is in the index before another terminal may seek it
      return true;
    }
  }
  t.waitLock();
  return true;
}

bool blockedOn(rt::WorkArea& b, const std::string& lottery, int number, rt::Date day) {
  const std::string code = dictionary::lotteryCode(lottery);
  const int fLot = b.fieldIndex("LOTERIA"), fNum = b.fieldIndex("NUMERO"), fDate = b.fieldIndex("FECHA");
  for (b.goTop(); !b.eof(); b.skip()) {
    if (b.field(fLot).asText() == code && static_cast<int>(b.field(fNum).asNumber()) == number &&
        b.field(fDate).asDate() == day)
      return true;
  }
  return false;
}

}  // namespace prizes
