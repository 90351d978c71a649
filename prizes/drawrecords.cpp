// Prize amounts and the record writes of the draw and prize tables.
#include "prizes/drawrecords.h"

#include <algorithm>

#include "dictionary/lotterycode.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "store/writeplan.h"

namespace prizes {

// Forms the product in 128 bits so that stake × payout cannot overflow. Example: stake 100, payout
// 7000 and unit 100 cents give (1400000 + 100) / 200 = 7000 cents.
rt::Money prizeAmount(rt::Money stake, rt::Money payout, rt::Money unit) {
  const int64_t den = unit.cents();
  if (den == 0) return rt::Money();
  // (s/100 × p/100) ÷ (u/100) bolívares are s × p ÷ u cents; halves round up.
  __int128 num = static_cast<__int128>(stake.cents()) * payout.cents();
  __int128 d = den;
  // A negative unit flips both signs so that the divisor is positive; the quotient keeps its sign.
  if (d < 0) {
    d = -d;
    num = -num;
  }
  // Negative quotients also round half toward positive: −2.5 cents gives −2 and −2.6 gives −3.
  __int128 q = num >= 0 ? (2 * num + d) / (2 * d) : -((2 * -num + d - 1) / (2 * d));
  return rt::Money::ofCents(static_cast<int64_t>(q));
}

rt::Value centsValue(int64_t cents) { return rt::Value::number(rt::fromCents(cents), 2); }

bool storeTerminalGross(shell::Session& s, rt::WorkArea& t, rt::Date date, const std::string& seller,
                        const std::vector<std::pair<std::string, int64_t>>& gross, bool everyLottery,
                        const std::string& journal) {
  store::WritePlan plan(s);
  // Queues a record only when its bytes actually change, so a total already equal to its value
  // adds nothing to the plan.
  auto set = [&](std::string bytes, int64_t cents) {
    store::WritePlan::setField(t, bytes, "VENTA_BRUT", centsValue(cents));
    if (bytes != t.recordBytes()) plan.change(t, t.recno()) = bytes;
  };
  for (const auto& [lottery, cents] : gross) {
    if (t.seek(rt::Value::text(terminalDayKey(date, seller, lottery)))) {
      set(t.recordBytes(), cents);
      continue;
    }
    // A missing (date, seller, lottery) record is appended with its key fields and the total.
    std::string& rec = plan.append(t);
    store::WritePlan::setField(t, rec, "FECHA", rt::Value::date(date));
    store::WritePlan::setField(t, rec, "LOTERIA", rt::Value::text(lottery));
    store::WritePlan::setField(t, rec, "VENDEDOR", rt::Value::text(seller));
    store::WritePlan::setField(t, rec, "VENTA_BRUT", centsValue(cents));
  }
  if (everyLottery && t.seek(rt::Value::text(terminalDayKey(date, seller)))) {
    // Relies on the TOTALCAJ order keeping a date and seller's records together; lotteries already
    // set from `gross` are skipped.
    for (; !t.eof() && t.field("FECHA").asDate() == date && t.field("VENDEDOR").asText() == seller; t.skip()) {
      const std::string lottery = t.field("LOTERIA").asText();
      const bool totalled = std::any_of(gross.begin(), gross.end(), [&](const auto& g) { return g.first == lottery; });
      if (!totalled) set(t.recordBytes(), 0);
    }
  }
  // With nothing changed, no journal is written and the call succeeds.
  return plan.empty() || plan.run(journal, {"FECHA " + date.dmy()});
}

bool blockedOn(rt::WorkArea& b, const std::string& lottery, int number, rt::Date day) {
  const std::string code = dictionary::lotteryCode(lottery);
  // The field positions are looked up once, not on every record of the scan.
  const int fLot = b.fieldIndex("LOTERIA"), fNum = b.fieldIndex("NUMERO"), fDate = b.fieldIndex("FECHA");
  for (b.goTop(); !b.eof(); b.skip()) {
    if (b.field(fLot).asText() == code && static_cast<int>(b.field(fNum).asNumber()) == number &&
        b.field(fDate).asDate() == day)
      return true;
  }
  return false;
}

}  // namespace prizes
