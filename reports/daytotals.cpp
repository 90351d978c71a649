// The agency's day totals: the sums of the day's sold amounts and prizes (reports/daysums), a few
// seeks per lottery and game mode, and then the TOTALES record of every mode written under one
// hold of the day-totals gate.
#include "reports/daytotals.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "config/limittables.h"
#include "dictionary/codes.h"
#include "dictionary/keys.h"
#include "dictionary/lotterycode.h"
#include "reports/daysums.h"
#include "runtime/dbf/partscan.h"
#include "runtime/fs/fs.h"
#include "runtime/value/text.h"
#include "shell/indexedopen.h"
#include "shell/uncounted.h"
#include "store/step.h"
#include "store/writeplan.h"

namespace reports {
namespace {

using rt::Value;

// Whether the current TOTALES record is of the date, lottery and mode.
bool totalOf(rt::WorkArea& t, rt::Date date, const std::string& code, const std::string& mode) {
  return !t.eof() && t.field("FECHA").asDate() == date && t.field("LOTERIA").asText() == code &&
         t.field("TIPO").asText() == mode;
}

using store::WritePlan;

// The current record of `t` planned as `bytes` when they differ from what it holds.
void planIfChanged(WritePlan& plan, rt::WorkArea& t, const std::string& bytes) {
  if (bytes != t.recordBytes()) plan.change(t, t.recno()) = bytes;
}

// The record of the date, lottery and mode: the first of them in key order whatever its sign (one
// record holds a mode's figures and prizes), appended when there is none. Later records of the
// same key (the prize computation's sign records of older runs) give their prizes up to it, so
// that PREMIOS over TOTALES sums each prize once. Planned under the day-totals gate, a record only
// when it changes. `atFirst`: the area already stands on the first record of that key in key
// order (the walk past the previous mode's records stopped there), which is then taken as a seek
// would find it.
void planTotal(WritePlan& plan, rt::WorkArea& t, rt::Date date, const LotteryFigures& l, const ModeFigures& m,
               bool atFirst) {
  const bool found = atFirst || t.seek(Value::text(dictionary::dayTotalKey(date, l.code, m.mode)));
  std::string bytes = found ? t.recordBytes() : std::string();
  std::string& rec = found ? bytes : plan.append(t);
  WritePlan::setField(t, rec, "FECHA", Value::date(date));
  WritePlan::setField(t, rec, "LOTERIA", Value::text(l.code));
  WritePlan::setField(t, rec, "TIPO", Value::text(m.mode));
  if (!l.leftOut) {
    WritePlan::setAmount(t, rec, "VENTA_BRUT", m.gross);
    WritePlan::setAmount(t, rec, "VENTA_DESC", m.excess);
    WritePlan::setField(t, rec, "PORC_NORMA", Value::number(l.rateNormal, 0));
    WritePlan::setField(t, rec, "PORC_DESCA", Value::number(l.rateExcess, 0));
    WritePlan::setAmount(t, rec, "VENTA_NETA", m.net());
    WritePlan::setAmount(t, rec, "PREMIOS", m.prizes);
    WritePlan::setAmount(t, rec, "TOTAL_VENT", m.profit());
  }
  if (!found) return;
  planIfChanged(plan, t, bytes);
  if (l.leftOut) return;
  const int fDate = t.fieldIndex("FECHA"), fLot = t.fieldIndex("LOTERIA"), fMode = t.fieldIndex("TIPO");
  for (t.skip(); !t.eof(); t.skip()) {
    if (t.field(fDate).asDate() != date || t.field(fLot).asText() != l.code || t.field(fMode).asText() != m.mode) break;
    if (t.amount("PREMIOS") == rt::Money()) continue;
    WritePlan::setAmount(t, plan.change(t, t.recno()), "PREMIOS", rt::Money());
  }
}

}  // namespace

bool openDayTotalTables(shell::Session& s) {
  rt::WorkAreas& areas = s.t.areas();
  areas.closeAll();
  // The totals read a day's stretch of two tables in large reads and a few records of the others:
  // mapping seven tables and their indexes, faulting their pages in and taking the maps down when
  // they close would cost more than all of that.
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
    const rt::WorkArea::OpenedWithoutMaps plain(areas.current());
    if (!shell::useIndexed(s, o.table, {o.index})) return false;
    if (o.area == dayarea::NUM_JUGA) {
      // the sums' scan comes next: its threads get ready while the other tables open
      rt::dbf::Table& sold = areas.area(o.area).tableForReads();
      rt::dbf::readyParts(rt::dbf::scanParts(sold.count(), sold.recordLength()));
    }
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
  // The step of the day totals: under their gate, what a stop left on the tables they sum and
  // write (a prize computation, a payment, a ticket's store, the day totals) finished first, so
  // that the sums see it and its planned records keep their places.
  std::optional<store::Step> step;
  if (writeTotals) {
    step.emplace(s, kDayTotalsStep);
    if (!step->ready()) {
      DayTotals refused;
      refused.stuck = step->stuck();
      refused.refused = true;
      return refused;
    }
  }
  const std::string one = rt::trim(lottery).empty() ? std::string() : dictionary::lotteryCode(lottery);

  DayTotals day;
  if (!sold.seek(Value::text(dictionary::soldAmountPrefix(date, dictionary::kSalesListNumber, one)))) return day;
  ScanBuffers& buffers = s.t.areas().scanBuffers();
  const std::vector<std::pair<std::string, ModeSums>> sums = sumSold(sold, limits, modes, date, one, buffers);
  const std::map<std::string, rt::Money> prizeSums = sumPrizes(wins, date, buffers);

  for (auto it = sums.begin(); it != sums.end();) {
    const std::string block = it->first.substr(0, 4);  // list and lottery
    const std::string code = block.substr(1);
    LotteryFigures l;
    l.code = code;
    l.leftOut = shell::leftOutOfTotals(code);
    if (lots.seek(Value::text(dictionary::lotteryKey(code)))) {
      l.name = rt::padRight(lots.field("NOMBRE").asText(), 14).substr(0, 14);
      l.rateNormal = lots.field("PORC_VENTA").asNumber();
      l.rateExcess = lots.field("PORC_DESCA").asNumber();
    } else {
      l.name = std::string(14, ' ');
    }
    if (numbers.seek(Value::text(dictionary::drawKey(date, code))))
      l.firstPrize = static_cast<int>(numbers.field("NUMERO").asNumber());
    for (; it != sums.end() && it->first.compare(0, 4, block) == 0; ++it) {
      ModeFigures m;
      m.mode = it->first.substr(4, 1);
      m.gross = it->second.gross;
      m.excess = it->second.excess;
      // The commission is rounded to the cent here, once: the net, the sub-totals, the general
      // total and the TOTALES record (which the period summary reads) all come from this amount.
      m.commission = rt::percentOf({{m.gross - m.excess, l.rateNormal}, {m.excess, l.rateExcess}});
      if (auto p = prizeSums.find(code + m.mode); p != prizeSums.end()) m.prizes = p->second;
      if (modes.seek(Value::text(dictionary::modeKey(code, m.mode)))) m.name = rt::trim(modes.field("NOMBRE").asText());
      if (!l.leftOut) {
        l.gross += m.gross;
        l.prizes += m.prizes;
        l.profit += m.profit();
        l.commission += m.commission;
      }
      l.modes.push_back(std::move(m));
    }
    if (!l.leftOut) {
      l.net = l.gross - l.commission;
      day.gross += l.gross;
      day.commission += l.commission;
      day.prizes += l.prizes;
      day.profit += l.profit;
    }
    day.lotteries.push_back(std::move(l));
  }
  day.net = day.gross - day.commission;
  // Every mode's TOTALES record in one hold of the gate, in the order of the report.
  if (writeTotals && !writeDayTotals(s, totals, date, day)) day.refused = true;
  return day;
}

bool writeDayTotals(shell::Session& s, rt::WorkArea& totals, rt::Date date, const DayTotals& day) {
  WritePlan plan(s);
  // The modes come in key order: where the walk past one mode's records stops on the next mode's
  // first record, that one is not sought again.
  bool walked = false;
  for (const LotteryFigures& l : day.lotteries)
    for (const ModeFigures& m : l.modes) {
      planTotal(plan, totals, date, l, m, walked && totalOf(totals, date, l.code, m.mode));
      walked = !l.leftOut;
    }
  // Whole once its journal is on disk, before the gate goes: the records are written in place at
  // once (a computation that plans against them after finds them there, whatever stops) and their
  // files made durable later (store::settleWritten), off the user's wait; a step that writes
  // TOTALES after makes them durable first.
  store::WritePlan::Options options;
  options.durableLater = true;
  return plan.empty() || plan.run(store::totalsJournal(s), {"FECHA " + date.dmy()}, options);
}

}  // namespace reports
