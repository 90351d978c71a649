// The agency's day totals: one pass over the sold amounts and one over the prizes in runs of
// records, a few seeks per lottery and game mode, and the TOTALES record of every mode written
// under the day-totals gate.
#include "reports/daytotals.h"

#include <algorithm>
#include <map>
#include <memory>


#include "config/limittables.h"
#include "prizes/drawrecords.h"
#include "runtime/dbf/codec.h"
#include "runtime/dbf/table.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "runtime/expr/keyfuncs.h"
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

// The records of one day of a table, read in runs of records in record order (a day of sales or
// prizes lies scattered over the file): deleted records and those of other dates are skipped.
// Records appended meanwhile by other terminals count when the pass reaches them.
class DayScan {
 public:
  DayScan(const std::string& path, rt::Date date) : path_(path), day_(rt::expr::DTON(date)) {
    table_ = rt::dbf::Table::open(path, rt::dbf::Access::Shared);
    if (table_) date_ = offset("FECHA", 8);
  }
  bool open() const { return table_ != nullptr; }
  // The offset of a field of the given length in a record (0 for any length).
  size_t offset(const char* name, int length = 0) const {
    const rt::dbf::Layout& fields = table_->fields();
    for (size_t i = 0; i < fields.size(); ++i)
      if (fields[i].name == name) {
        if (length > 0 && fields[i].length != length) break;
        return table_->offsetOf(i);
      }
    throw rt::Error(rt::texts::damaged("campos distintos"), path_);
  }
  const rt::dbf::FieldDef& field(const char* name) const {
    for (const rt::dbf::FieldDef& f : table_->fields())
      if (f.name == name) return f;
    throw rt::Error(rt::texts::damaged("campos distintos"), path_);
  }
  // Calls `each` with the bytes of every record of the day.
  template <typename F>
  void forEach(F&& each) {
    const size_t rl = table_->recordLength();
    constexpr uint32_t kRun = 4096;
    std::string run;
    const uint32_t count = table_->count();
    for (uint32_t first = 1; first <= count; first += kRun) {
      const uint32_t n = std::min(kRun, count - first + 1);
      run.resize(rl * n);
      table_->readRun(first, n, run.data());
      for (uint32_t k = 0; k < n; ++k) {
        const char* r = run.data() + rl * k;
        if (r[0] != '*' && day_.compare(0, 8, r + date_, 8) == 0) each(r);
      }
    }
  }

 private:
  std::string path_;
  std::string day_;
  std::unique_ptr<rt::dbf::Table> table_;
  size_t date_ = 0;
};

double amountAt(const rt::dbf::FieldDef& f, const char* r, size_t at) {
  return rt::dbf::decodeField(f, std::string_view(r + at, static_cast<size_t>(f.length))).asNumber();
}

// The sums of one game mode's sold amounts.
struct ModeSums {
  double gross = 0, excess = 0, limit = 0;
};

// The gross and the excess over the mode's normal limit of every list, lottery and mode of the
// day's sold amounts, keyed and so ordered as the NUM_JUGA index orders them (list, lottery,
// mode). `one` keeps only list "2" of that lottery. The limit of a mode is sought in TODO_POR once.
std::map<std::string, ModeSums> sumSold(rt::WorkArea& sold, rt::WorkArea& limits, rt::Date date, const std::string& one) {
  std::map<std::string, ModeSums> sums;
  DayScan scan(sold.path(), date);
  if (!scan.open()) return sums;
  const size_t oList = scan.offset("NO_LISTA", 1), oLot = scan.offset("LOTERIA", 3), oMode = scan.offset("TIPO", 1),
               oBs = scan.offset("BOLIVARES");
  const rt::dbf::FieldDef& bs = scan.field("BOLIVARES");
  std::string key(5, ' ');
  ModeSums* last = nullptr;
  scan.forEach([&](const char* r) {
    if (!one.empty() && (r[oList] != '2' || one.compare(0, 3, r + oLot, 3) != 0)) return;
    if (!last || key[0] != r[oList] || key.compare(1, 3, r + oLot, 3) != 0 || key[4] != r[oMode]) {
      key[0] = r[oList];
      key.replace(1, 3, r + oLot, 3);
      key[4] = r[oMode];
      auto [it, added] = sums.try_emplace(key);
      if (added)
        it->second.limit = limits.seek(Value::text(config::modeKey(key.substr(1, 3), key.substr(4, 1))))
                               ? limits.field("BOLIVARES2").asNumber()
                               : 0;
      last = &it->second;
    }
    const double amount = amountAt(bs, r, oBs);
    last->gross += amount;
    if (amount > last->limit) last->excess += amount - last->limit;
  });
  return sums;
}

// MONTO_PAGA of the day's GANADORE records per lottery and mode (lottery + mode as the key):
// every place and approximation of every sign, paid or not.
std::map<std::string, double> sumPrizes(rt::WorkArea& wins, rt::Date date) {
  std::map<std::string, double> sums;
  DayScan scan(wins.path(), date);
  if (!scan.open()) return sums;
  const size_t oLot = scan.offset("LOTERIA", 3), oMode = scan.offset("TIPO", 1), oPaid = scan.offset("MONTO_PAGA");
  const rt::dbf::FieldDef& paid = scan.field("MONTO_PAGA");
  std::string key(4, ' ');
  scan.forEach([&](const char* r) {
    key.replace(0, 3, r + oLot, 3);
    key[3] = r[oMode];
    sums[key] += amountAt(paid, r, oPaid);
  });
  return sums;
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
  const std::map<std::string, ModeSums> sums = sumSold(sold, limits, date, one);
  const std::map<std::string, double> prizeSums = sumPrizes(wins, date);

  for (auto it = sums.begin(); it != sums.end();) {
    const std::string block = it->first.substr(0, 4);  // list and lottery
    const std::string code = block.substr(1);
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
    for (; it != sums.end() && it->first.compare(0, 4, block) == 0; ++it) {
      ModeFigures m;
      m.mode = it->first.substr(4, 1);
      m.gross = it->second.gross;
      m.excess = it->second.excess;
      const double normal = m.gross - m.excess;
      m.commission = normal * l.rateNormal / 100 + m.excess * l.rateExcess / 100;
      if (auto p = prizeSums.find(code + m.mode); p != prizeSums.end()) m.prizes = p->second;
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
