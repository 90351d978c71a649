// Key texts, prize amounts and the record writes of the draw and prize tables.
#include "prizes/drawrecords.h"

#include "runtime/expr/keyfuncs.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "store/gatelock.h"

namespace prizes {

namespace {

std::string lot3(const std::string& lottery) { return rt::padRight(lottery, 3); }

}  // namespace

std::string drawKey(rt::Date date, const std::string& lottery) { return date.dmy() + kList + lot3(lottery); }

std::string prizeDateKey(rt::Date date) { return date.dmy(); }

std::string prizeDrawKey(rt::Date date, const std::string& lottery, const std::string& mode, const std::string& sign) {
  return date.dmy() + lot3(lottery) + mode + sign;
}

std::string dayTotalKey(rt::Date date, const std::string& lottery, const std::string& mode, const std::string& sign) {
  return rt::expr::DTON(date) + lot3(lottery) + mode + sign;
}

std::string terminalTotalKey(rt::Date date, const std::string& seller, const std::string& lottery) {
  return rt::expr::DTON(date) + seller + lottery;
}

std::string receivedByLotteryKey(rt::Date date, const std::string& lottery, const std::string& seller) {
  return rt::expr::DTON(date) + lot3(lottery) + seller;
}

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

void addCents(rt::WorkArea& a, const std::string& field, int64_t cents) {
  a.setField(field, centsValue(rt::toCents(a.field(field).asNumber()) + cents));
}

void addToDayTotal(rt::WorkArea& t, rt::Date date, const std::string& lottery, const std::string& mode,
                   const std::string& sign, int64_t cents) {
  // One record holds a mode's prizes: the first of its date, lottery and mode in key order, the
  // one the day totals rewrite, whatever its sign. The draw's sign names only a record appended
  // here. The gate makes the seek and the append one step against another writer.
  store::GateLock gate(t.path(), store::Gate::DayTotals, &t);
  if (!t.seek(rt::Value::text(dayTotalKey(date, lottery, mode)))) {
    if (!t.append()) return;
    t.setField("FECHA", rt::Value::date(date));
    t.setField("LOTERIA", rt::Value::text(lottery));
    t.setField("TIPO", rt::Value::text(mode));
    t.setField("SIGNO", rt::Value::text(sign));
  } else {
    t.waitLock();
  }
  addCents(t, "PREMIOS", cents);
  t.unlock();
}

bool lockTerminalTotal(rt::WorkArea& t, rt::Date date, const std::string& seller, const std::string& lottery) {
  const rt::Value key = rt::Value::text(terminalTotalKey(date, seller, lottery));
  if (!t.seek(key)) {
    store::GateLock gate(t.path(), store::Gate::TerminalTotals);
    if (!gate.held()) return false;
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

void GRAB_PRE(rt::WorkArea& totalcaj, rt::WorkArea& mtotales, rt::Date date, const std::string& seller,
              const std::string& lottery, int64_t cents) {
  if (lockTerminalTotal(totalcaj, date, seller, lottery)) {
    addCents(totalcaj, "PREMIOS", cents);
    totalcaj.unlock();
  }
  const rt::Value key = rt::Value::text(terminalTotalKey(date, seller, lottery));
  if (mtotales.seek(key)) {
    mtotales.waitLock();
    addCents(mtotales, "PREMIOS", cents);
    mtotales.unlock();
  }
}

bool blockedOn(rt::WorkArea& b, const std::string& lottery, int number, rt::Date day) {
  const std::string code = lot3(lottery);
  const int fLot = b.fieldIndex("LOTERIA"), fNum = b.fieldIndex("NUMERO"), fDate = b.fieldIndex("FECHA");
  for (b.goTop(); !b.eof(); b.skip()) {
    if (b.field(fLot).asText() == code && static_cast<int>(b.field(fNum).asNumber()) == number &&
        b.field(fDate).asDate() == day)
      return true;
  }
  return false;
}

}  // namespace prizes
