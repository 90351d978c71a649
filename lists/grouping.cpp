// Summing the day's sold amounts of one lottery into the grouped table of a list.
#include "lists/grouping.h"

#include "lists/soldrows.h"
#include "runtime/expr/functions.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/indexorder/ntx_order.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "store/tablekeys.h"

namespace lists {

bool passesFilter(const ListContext& c, double amount) {
  const int64_t sold = rt::toCents(amount);
  const int64_t limit = rt::toCents(c.xmonto);
  return c.atLeast ? sold >= limit : sold < limit;
}

std::string soldKeyPrefix(rt::Date date, const std::string& list, const std::string& lottery, const std::string& mode) {
  return store::soldAmountPrefix(date, rt::textToNumber(list), lottery, mode);
}

const char* groupedKeyText(Gather how) {
  return how == Gather::BySign ? "TIPO+NTOS(NUMERO,3)+SIGNO" : "TIPO+NTOS(NUMERO,3)";
}

bool collect(shell::Session& s, const ListContext& c, rt::Date date, Gather how, std::vector<GroupedRow>& rows) {
  rows.clear();
  s.t.areas().closeAll();
  const std::string lottery = rt::padRight(c.lot, 3);
  const std::string mode = how != Gather::WholeLottery ? rt::padRight(c.modo, 1) : "";
  std::vector<SoldRow> sold;
  if (!readSoldRows(s, soldKeyPrefix(date, c.li, lottery, mode), sold)) return false;
  std::vector<int64_t> cents;
  for (const SoldRow& r : sold) {
    if (how == Gather::ByNumber && !passesFilter(c, r.bolivares)) continue;
    const std::string signo = how == Gather::BySign ? r.signo : " ";
    // The walk is in key order, so the rows of one group follow each other.
    if (rows.empty() || rows.back().tipo != r.tipo || rows.back().numero != r.numero || rows.back().signo != signo) {
      rows.push_back({date, lottery, r.tipo, r.numero, signo, 0});
      cents.push_back(0);
    }
    cents.back() += rt::toCents(r.bolivares);
  }
  for (size_t k = 0; k < rows.size(); ++k) rows[k].bolivares = rt::fromCents(cents[k]);
  return true;
}

bool writeGrouped(shell::Session& s, const ListFiles& files, Gather how, const std::vector<GroupedRow>& rows) {
  rt::WorkAreas& areas = s.t.areas();
  areas.select(2);
  bool ok = s.t.use("NUM_JUGA", rt::OpenMode::Shared);
  if (ok) ok = s.t.errors().run([&] { areas.current().copyStructure(files.grouped()); });
  areas.current().close();
  if (ok) ok = s.t.use(files.grouped(), rt::OpenMode::Exclusive);
  if (!ok) {
    areas.closeAll();
    return false;
  }
  rt::WorkArea& g = areas.current();
  ok = s.t.errors().run([&] {
    const int fecha = g.fieldIndex("FECHA"), loteria = g.fieldIndex("LOTERIA"), tipo = g.fieldIndex("TIPO"),
              numero = g.fieldIndex("NUMERO"), signo = g.fieldIndex("SIGNO"), bolivares = g.fieldIndex("BOLIVARES");
    for (const GroupedRow& r : rows) {
      g.append();
      g.setField(fecha, rt::Value::date(r.fecha));
      g.setField(loteria, rt::Value::text(r.loteria));
      g.setField(tipo, rt::Value::text(r.tipo));
      g.setField(numero, rt::Value::number(r.numero, 0));
      g.setField(signo, rt::Value::text(r.signo));
      g.setField(bolivares, rt::Value::number(r.bolivares, 2));
    }
    // The index built once over the records (faster than one insert per record).
    g.addOrder(rt::indexorder::NtxOrder::create(g, s.t.names(), files.groupedIndex(), groupedKeyText(how),
                                                rt::expr::Functions::standard()));
  });
  areas.closeAll();
  return ok;
}

}  // namespace lists
