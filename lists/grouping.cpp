// Summing the day's sold amounts of one lottery into the grouped table of a list.
#include "lists/grouping.h"

#include "runtime/expr/functions.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/indexorder/ntx_order.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/indexedopen.h"

namespace lists {

bool passesFilter(const ListContext& c, double amount) {
  const int64_t sold = rt::toCents(amount);
  const int64_t limit = rt::toCents(c.xmonto);
  return c.atLeast ? sold >= limit : sold < limit;
}

std::string soldKeyPrefix(rt::Date date, const std::string& list, const std::string& lottery, const std::string& mode) {
  return date.dmy() + list + rt::padRight(lottery, 3) + mode;
}

const char* groupedKeyText(Gather how) {
  return how == Gather::BySign ? "TIPO+NTOS(NUMERO,3)+SIGNO" : "TIPO+NTOS(NUMERO,3)";
}

namespace {

// Field positions of NUM_JUGA, looked up once per walk.
struct SoldFields {
  int fecha, lista, loteria, tipo, numero, signo, bolivares;
  explicit SoldFields(const rt::WorkArea& a)
      : fecha(a.fieldIndex("FECHA")), lista(a.fieldIndex("NO_LISTA")), loteria(a.fieldIndex("LOTERIA")),
        tipo(a.fieldIndex("TIPO")), numero(a.fieldIndex("NUMERO")), signo(a.fieldIndex("SIGNO")),
        bolivares(a.fieldIndex("BOLIVARES")) {}
};

}  // namespace

bool collect(shell::Session& s, const ListContext& c, rt::Date date, Gather how, std::vector<GroupedRow>& rows) {
  rows.clear();
  rt::WorkAreas& areas = s.t.areas();
  areas.select(1);
  if (!shell::useIndexed(s, "NUM_JUGA", {"NUM_JUGA"})) return false;
  rt::WorkArea& sold = areas.current();
  const std::string lottery = rt::padRight(c.lot, 3);
  const bool oneMode = how != Gather::WholeLottery;
  const std::string mode = oneMode ? rt::padRight(c.modo, 1) : "";
  if (!sold.seek(rt::Value::text(soldKeyPrefix(date, c.li, lottery, mode)))) {
    areas.closeAll();
    return false;
  }
  const SoldFields f(sold);
  std::vector<int64_t> cents;
  for (; !sold.eof(); sold.skip()) {
    if (sold.field(f.fecha).asDate() != date || sold.field(f.lista).asText() != c.li ||
        sold.field(f.loteria).asText() != lottery)
      break;
    const std::string tipo = sold.field(f.tipo).asText();
    if (oneMode && tipo != mode) break;
    const double amount = sold.field(f.bolivares).asNumber();
    if (how == Gather::ByNumber && !passesFilter(c, amount)) continue;
    const int numero = static_cast<int>(sold.field(f.numero).asNumber());
    const std::string signo = how == Gather::BySign ? sold.field(f.signo).asText() : " ";
    // The walk is in key order, so the rows of one group follow each other.
    if (rows.empty() || rows.back().tipo != tipo || rows.back().numero != numero || rows.back().signo != signo) {
      rows.push_back({date, lottery, tipo, numero, signo, 0});
      cents.push_back(0);
    }
    cents.back() += rt::toCents(amount);
  }
  for (size_t k = 0; k < rows.size(); ++k) rows[k].bolivares = rt::fromCents(cents[k]);
  areas.closeAll();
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
    g.addOrder(rt::indexorder::NtxOrder::create(g, s.t.names(), files.groupedIndex(), groupedKeyText(how),
                                                rt::expr::Functions::standard()));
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
    g.commit();
  });
  areas.closeAll();
  return ok;
}

}  // namespace lists
