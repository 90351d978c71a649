// The agency's day totals: one ordered pass over the day's sold amounts, a few seeks per lottery and
// game mode, and the TOTALES record of every mode written under the day-totals gate.
#include "reports/daytotals.h"

#include "config/limittables.h"
#include "prizes/drawrecords.h"
#include "runtime/fs/fs.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "sales/gatelock.h"
#include "sales/limitcheck.h"
#include "shell/indexedopen.h"

namespace reports {
namespace {

using rt::Value;

constexpr double kList = 2;

Value amount(double v) { return prizes::centsValue(rt::toCents(v)); }

// PREMIOS of the GANADORE records of the date, lottery and mode, every sign, paid or not.
double prizesOf(rt::WorkArea& g, rt::Date date, const std::string& lottery, const std::string& mode) {
  double sum = 0;
  if (!g.seek(Value::text(prizes::prizeDrawKey(date, lottery, mode)))) return 0;
  const int fDate = g.fieldIndex("FECHA"), fLot = g.fieldIndex("LOTERIA"), fMode = g.fieldIndex("TIPO"),
            fPaid = g.fieldIndex("MONTO_PAGA");
  for (; !g.eof(); g.skip()) {
    if (g.field(fDate).asDate() != date || g.field(fLot).asText() != lottery || g.field(fMode).asText() != mode) break;
    sum += g.field(fPaid).asNumber();
  }
  return sum;
}

// The record of the date, lottery and mode: the first of them in key order whatever its sign (one
// record holds a mode's figures and prizes), appended when there is none. Later records of the
// same key (the prize computation's sign records of older runs) give their prizes up to it, so
// that PREMIOS over TOTALES sums each prize once.
void writeTotal(rt::WorkArea& t, rt::Date date, const LotteryFigures& l, const ModeFigures& m) {
  sales::GateLock gate(t.path(), sales::Gate::DayTotals, &t);
  if (!t.seek(Value::text(prizes::dayTotalKey(date, l.code, m.mode)))) {
    if (!t.append()) return;
  } else {
    t.waitLock();
  }
  t.setField("FECHA", Value::date(date));
  t.setField("LOTERIA", Value::text(l.code));
  t.setField("TIPO", Value::text(m.mode));
  if (l.leftOut) {
    t.unlock();
    return;
  }
  t.setField("VENTA_BRUT", amount(m.gross));
  t.setField("VENTA_DESC", amount(m.excess));
  t.setField("PORC_NORMA", Value::number(l.rateNormal, 0));
  t.setField("PORC_DESCA", Value::number(l.rateExcess, 0));
  t.setField("VENTA_NETA", amount(m.net()));
  t.setField("PREMIOS", amount(m.prizes));
  t.setField("TOTAL_VENT", amount(m.profit()));
  t.unlock();
  const int fDate = t.fieldIndex("FECHA"), fLot = t.fieldIndex("LOTERIA"), fMode = t.fieldIndex("TIPO"),
            fPrizes = t.fieldIndex("PREMIOS");
  for (t.skip(); !t.eof(); t.skip()) {
    if (t.field(fDate).asDate() != date || t.field(fLot).asText() != l.code || t.field(fMode).asText() != m.mode) break;
    if (t.field(fPrizes).asNumber() == 0) continue;
    t.waitLock();
    t.setField("PREMIOS", prizes::centsValue(0));
    t.unlock();
  }
}

}  // namespace

bool leftOutOfTotals(const std::string& code) {
  return code.rfind("-N", 0) == 0 || (!code.empty() && code[0] == '\xa5');
}

bool openDayTotalTables(shell::Session& s) {
  rt::WorkAreas& areas = s.t.areas();
  areas.closeAll();
  struct Open {
    int area;
    const char* table;
    const char* index;
  };
  const bool totals = rt::fs::exists(s.t.names(), "TOTALES.DBF");
  for (const Open& o : {Open{dayarea::LOTERIAS, "LOTERIAS", "LOTERIAS"}, Open{dayarea::TIPOLOTE, "TIPOLOTE", "TIPOLOTE"},
                        Open{dayarea::NUM_JUGA, "NUM_JUGA", "NUM_JUGA"}, Open{dayarea::GANADORE, "GANADORE", "GANADOR3"},
                        Open{dayarea::TOTALES, "TOTALES", "TOTALES"}, Open{dayarea::NGANADOR, "NGANADOR", "NGANADOR"},
                        Open{dayarea::TODO_POR, "TODO_POR", "TODO_POR"}}) {
    if (o.area == dayarea::TOTALES && !totals) continue;
    areas.select(o.area);
    if (!shell::useIndexed(s, o.table, {o.index})) return false;
  }
  return true;
}

DayTotals computeDayTotals(shell::Session& s, rt::Date date, const std::string& lottery) {
  rt::WorkAreas& areas = s.t.areas();
  rt::WorkArea& sold = areas.area(dayarea::NUM_JUGA);
  rt::WorkArea& lots = areas.area(dayarea::LOTERIAS);
  rt::WorkArea& modes = areas.area(dayarea::TIPOLOTE);
  rt::WorkArea& limits = areas.area(dayarea::TODO_POR);
  rt::WorkArea& wins = areas.area(dayarea::GANADORE);
  rt::WorkArea& numbers = areas.area(dayarea::NGANADOR);
  rt::WorkArea& totals = areas.area(dayarea::TOTALES);
  const bool writeTotals = totals.isOpen();
  const std::string one = rt::trim(lottery).empty() ? std::string() : rt::padRight(lottery, 3);

  DayTotals day;
  if (!sold.seek(Value::text(sales::soldAmountPrefix(date, kList, one)))) return day;
  const int fDate = sold.fieldIndex("FECHA"), fLot = sold.fieldIndex("LOTERIA"), fMode = sold.fieldIndex("TIPO"),
            fBs = sold.fieldIndex("BOLIVARES");
  auto sameDay = [&] { return !sold.eof() && sold.field(fDate).asDate() == date; };

  while (sameDay()) {
    const std::string code = sold.field(fLot).asText();
    if (!one.empty() && code != one) break;
    LotteryFigures l;
    l.code = code;
    l.leftOut = leftOutOfTotals(code);
    if (lots.seek(Value::text(code))) {
      l.name = rt::padRight(lots.field("NOMBRE").asText(), 14).substr(0, 14);
      l.rateNormal = lots.field("PORC_VENTA").asNumber();
      l.rateExcess = lots.field("PORC_DESCA").asNumber();
    } else {
      l.name = std::string(14, ' ');
    }
    if (numbers.seek(Value::text(prizes::drawKey(date, code)))) l.firstPrize = static_cast<int>(numbers.field("NUMERO").asNumber());
    double normalSum = 0, excessSum = 0, commissionSum = 0;
    while (sameDay() && sold.field(fLot).asText() == code) {
      ModeFigures m;
      m.mode = sold.field(fMode).asText();
      const double limit = limits.seek(Value::text(config::modeKey(code, m.mode))) ? limits.field("BOLIVARES2").asNumber() : 0;
      do {
        const double bs = sold.field(fBs).asNumber();
        m.gross += bs;
        if (bs > limit) m.excess += bs - limit;
        sold.skip();
      } while (sameDay() && sold.field(fLot).asText() == code && sold.field(fMode).asText() == m.mode);
      const double normal = m.gross - m.excess;
      m.commission = normal * l.rateNormal / 100 + m.excess * l.rateExcess / 100;
      m.prizes = prizesOf(wins, date, code, m.mode);
      if (modes.seek(Value::text(config::modeKey(code, m.mode)))) m.name = rt::trim(modes.field("NOMBRE").asText());
      if (writeTotals) writeTotal(totals, date, l, m);
      if (!l.leftOut) {
        l.gross += m.gross;
        l.prizes += m.prizes;
        l.profit += m.profit();
        normalSum += normal;
        excessSum += m.excess;
        commissionSum += m.commission;
      }
      l.modes.push_back(std::move(m));
    }
    if (!l.leftOut) {
      l.commission = normalSum * l.rateNormal / 100 + excessSum * l.rateExcess / 100;
      l.net = l.gross - l.commission;
      day.gross += l.gross;
      day.commission += commissionSum;
      day.prizes += l.prizes;
      day.profit += l.profit;
    }
    day.lotteries.push_back(std::move(l));
  }
  day.net = day.gross - day.commission;
  return day;
}

}  // namespace reports
