// The agency's day totals: one pass over the sold amounts and one over the prizes in runs of
// records, a few seeks per lottery and game mode, and the TOTALES record of every mode written
// under the day-totals gate.
#include "reports/daytotals.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>


#include "config/limittables.h"
#include "prizes/drawrecords.h"
#include "runtime/dbf/centsfield.h"
#include "runtime/dbf/table.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/fs/fs.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/indexedopen.h"
#include "shell/uncounted.h"
#include "store/gatelock.h"
#include "store/tablekeys.h"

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
  store::GateLock gate(t.path(), store::Gate::DayTotals, &t);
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
// prizes lies scattered over the file) into the caller's buffer: deleted records and those of
// other dates are skipped. Records appended meanwhile by other terminals count when the pass
// reaches them.
class DayScan {
 public:
  DayScan(const std::string& path, rt::Date date, std::string& buffer) : path_(path), run_(buffer) {
    std::string day = rt::expr::DTON(date);
    day.resize(sizeof day_, ' ');
    std::memcpy(&day_, day.data(), sizeof day_);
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
    const uint32_t count = table_->count();
    for (uint32_t first = 1; first <= count; first += kRun) {
      const uint32_t n = std::min(kRun, count - first + 1);
      if (run_.size() < rl * n) run_.resize(rl * n);
      table_->readRun(first, n, run_.data());
      const char* r = run_.data();
      for (uint32_t k = 0; k < n; ++k, r += rl) {
        uint64_t d;
        std::memcpy(&d, r + date_, sizeof d);
        if (r[0] != '*' && d == day_) each(r);
      }
    }
  }

 private:
  std::string path_;
  std::string& run_;
  uint64_t day_ = 0;  // the date's eight bytes as the records hold them
  std::unique_ptr<rt::dbf::Table> table_;
  size_t date_ = 0;
};

// Key bytes packed into one number that orders as the bytes do.
uint64_t packed(const char* bytes, size_t n, uint64_t key = 0) {
  for (size_t i = 0; i < n; ++i) key = key << 8 | static_cast<unsigned char>(bytes[i]);
  return key;
}
uint64_t byte(const char* r, size_t at) { return static_cast<unsigned char>(r[at]); }

// A sum of amounts: whole cents when the field's text gives them (always, for a field of two
// decimals), anything finer summed apart as a number.
struct AmountSum {
  int64_t cents = 0;
  double finer = 0;
  double value() const { return rt::fromCents(cents) + finer; }
};

// One amount field read from the records of a scan.
rt::dbf::CentsField amountField(const DayScan& scan, const char* name) {
  return rt::dbf::CentsField(scan.field(name), scan.offset(name));
}
void add(const rt::dbf::CentsField& f, const char* r, AmountSum& sum) {
  int64_t c;
  if (f.cents(r, c)) sum.cents += c;
  else sum.finer += f.number(r);
}

// Sums kept under packed keys (never all ones), in one table of open addressing that holds the
// sums beside their keys (a few hundred keys a day), and handed back in key order.
template <typename T>
class PackedSums {
 public:
  PackedSums() : slots_(1024) {}
  // The sums of `key`; `added` tells whether it was new.
  T& at(uint64_t key, bool& added) {
    size_t slot = find(key);
    added = slots_[slot].key != key;
    if (added) {
      slots_[slot].key = key;
      if (++used_ * 2 > slots_.size()) grow(), slot = find(key);
    }
    return slots_[slot].sums;
  }
  const T* lookup(uint64_t key) const {
    const Slot& s = slots_[find(key)];
    return s.key == key ? &s.sums : nullptr;
  }
  std::vector<std::pair<uint64_t, T>> sorted() const {
    std::vector<std::pair<uint64_t, T>> out;
    for (const Slot& s : slots_)
      if (s.key != kEmpty) out.emplace_back(s.key, s.sums);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
  }

 private:
  static constexpr uint64_t kEmpty = ~0ull;
  // The slot of `key`, or the empty one where it would go.
  size_t find(uint64_t key) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = (key * 0x9E3779B97F4A7C15ull) >> 40 & mask;; i = (i + 1) & mask)
      if (slots_[i].key == key || slots_[i].key == kEmpty) return i;
  }
  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& s : old)
      if (s.key != kEmpty) slots_[find(s.key)] = s;
  }
  struct Slot {
    uint64_t key = kEmpty;
    T sums{};
  };
  std::vector<Slot> slots_;
  size_t used_ = 0;
};

// The sums of one game mode's sold amounts.
struct ModeSums {
  double gross = 0, excess = 0;
};

// The gross and the excess over the mode's normal limit of every list, lottery and mode of the
// day's sold amounts, keyed (list, lottery, mode) and so ordered as the NUM_JUGA index orders
// them. `one` keeps only list "2" of that lottery. The limit of a mode is sought in TODO_POR once.
std::vector<std::pair<std::string, ModeSums>> sumSold(rt::WorkArea& sold, rt::WorkArea& limits, rt::Date date,
                                                       const std::string& one, std::string& buffer) {
  struct Sums {
    AmountSum gross, excess;
    int64_t limitCents = 0;
    double limit = 0;
  };
  PackedSums<Sums> sums;
  DayScan scan(sold.path(), date, buffer);
  if (!scan.open()) return {};
  const size_t oList = scan.offset("NO_LISTA", 1), oLot = scan.offset("LOTERIA", 3), oMode = scan.offset("TIPO", 1);
  const rt::dbf::CentsField bs = amountField(scan, "BOLIVARES");
  auto each = [&](const char* r) {
    bool added;
    const uint64_t key = byte(r, oList) << 32 | byte(r, oLot) << 24 | byte(r, oLot + 1) << 16 | byte(r, oLot + 2) << 8 |
                         byte(r, oMode);
    Sums& m = sums.at(key, added);
    if (added) {
      m.limit = limits.seek(Value::text(config::modeKey(std::string(r + oLot, 3), std::string(1, r[oMode]))))
                    ? limits.field("BOLIVARES2").asNumber()
                    : 0;
      m.limitCents = rt::toCents(m.limit);
    }
    int64_t cents;
    if (bs.cents(r, cents)) {
      m.gross.cents += cents;
      m.excess.cents += std::max<int64_t>(cents - m.limitCents, 0);
    } else {
      const double amount = bs.number(r);
      m.gross.finer += amount;
      if (amount > m.limit) m.excess.finer += amount - m.limit;
    }
  };
  if (one.empty()) {
    scan.forEach(each);
  } else {
    scan.forEach([&](const char* r) {
      if (r[oList] == '2' && std::memcmp(one.data(), r + oLot, 3) == 0) each(r);
    });
  }
  std::vector<std::pair<std::string, ModeSums>> out;
  for (const auto& [key, m] : sums.sorted()) {
    std::string k(5, ' ');
    for (int i = 0; i < 5; ++i) k[static_cast<size_t>(i)] = static_cast<char>(key >> (8 * (4 - i)));
    out.push_back({std::move(k), ModeSums{m.gross.value(), m.excess.value()}});
  }
  return out;
}

// MONTO_PAGA of the day's GANADORE records per lottery and mode (lottery + mode packed as the
// key): every place and approximation of every sign, paid or not.
PackedSums<AmountSum> sumPrizes(rt::WorkArea& wins, rt::Date date, std::string& buffer) {
  PackedSums<AmountSum> sums;
  DayScan scan(wins.path(), date, buffer);
  if (!scan.open()) return sums;
  const size_t oLot = scan.offset("LOTERIA", 3), oMode = scan.offset("TIPO", 1);
  const rt::dbf::CentsField paid = amountField(scan, "MONTO_PAGA");
  scan.forEach([&](const char* r) {
    bool added;
    add(paid, r, sums.at(byte(r, oLot) << 24 | byte(r, oLot + 1) << 16 | byte(r, oLot + 2) << 8 | byte(r, oMode), added));
  });
  return sums;
}

}  // namespace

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
  if (!sold.seek(Value::text(store::soldAmountPrefix(date, kList, one)))) return day;
  std::string buffer;
  const std::vector<std::pair<std::string, ModeSums>> sums = sumSold(sold, limits, date, one, buffer);
  const PackedSums<AmountSum> prizeSums = sumPrizes(wins, date, buffer);

  for (auto it = sums.begin(); it != sums.end();) {
    const std::string block = it->first.substr(0, 4);  // list and lottery
    const std::string code = block.substr(1);
    LotteryFigures l;
    l.code = code;
    l.leftOut = shell::leftOutOfTotals(code);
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
      if (const AmountSum* p = prizeSums.lookup(packed(m.mode.data(), 1, packed(code.data(), 3)))) m.prizes = p->value();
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
