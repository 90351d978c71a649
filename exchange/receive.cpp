// Storing a received transfer file.
//
// Order of the writes and what a stop leaves: the ticket record (committed), then per number the
// sold amount and the ticket line, then a commit, then the file is erased from the drive. The
// whole runs under the receipt gate; a later receipt of the same agency, lottery and day finds the
// lines and refuses the file, so a file erased late is never stored twice.
#include "exchange/receive.h"

#include "exchange/transfercheck.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/fs/fs.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "sales/gatelock.h"
#include "sales/limitcheck.h"
#include "sales/salestate.h"
#include "sales/storing.h"
#include "shell/indexedopen.h"
#include "shell/waitred.h"

namespace exchange {

bool openReceivingTables(shell::Session& s) {
  rt::WorkAreas& areas = s.t.areas();
  areas.closeAll();
  struct Open {
    int area;
    const char* table;
    std::initializer_list<std::string> indexes;
  };
  const Open opens[] = {{sales::area::LOTERIAS, "LOTERIAS", {"LOTERIAS"}},
                        {sales::area::SERIALES, "SERIALES", {"SERIALES", "FECHA"}},
                        {sales::area::DETASERI, "DETASERI", {"DETASERI", "DETAVEND"}},
                        {sales::area::NUM_JUGA, "NUM_JUGA", {"NUM_JUGA"}}};
  for (const Open& o : opens) {
    areas.select(o.area);
    if (!shell::useIndexed(s, o.table, o.indexes)) {
      areas.closeAll();
      return false;
    }
  }
  areas.select(sales::area::LOTERIAS);
  return true;
}

bool alreadyReceived(shell::Session& s, const std::string& agency, const std::string& lottery, rt::Date day) {
  rt::WorkArea& lines = s.t.areas().area(sales::area::DETASERI);
  const int width = lines.fieldDef(lines.fieldIndex("VENDEDOR")).length;
  lines.setOrder(2);
  const bool found = lines.seek(rt::Value::text(rt::expr::DTON(day) + rt::padRight(agency, width) + lottery));
  lines.setOrder(1);
  return found;
}

StoreOutcome storeReceived(shell::Session& s, const std::string& drivePath, const std::string& localName,
                           const TransferContents& c, const std::string& hor, double& serial) {
  const size_t slash = drivePath.find_last_of("\\:");
  std::optional<TransferName> n = parseTransferName(slash == std::string::npos ? drivePath : drivePath.substr(slash + 1));
  if (!n) return StoreOutcome::NotStored;
  rt::WorkAreas& areas = s.t.areas();
  rt::WorkArea& lines = areas.area(sales::area::DETASERI);
  sales::GateLock gate(lines.path(), sales::Gate::Receipt);
  if (!gate.held()) return StoreOutcome::NotStored;
  const rt::Date today = s.t.clock().today();
  if (alreadyReceived(s, n->agency, n->lottery, today)) return StoreOutcome::AlreadyReceived;
  // The sold amounts under the gate every store of sales takes; the serial under the serial gate
  // until the ticket record is committed.
  rt::WorkArea& sold = areas.area(sales::area::NUM_JUGA);
  sales::GateLock soldGate(sold.path(), sales::Gate::SoldAmounts, &areas);
  if (!soldGate.held()) return StoreOutcome::NotStored;
  {
    rt::WorkArea& serials = areas.area(sales::area::SERIALES);
    sales::GateLock serialGate(serials.path(), sales::Gate::Serial, &areas);
    if (!serialGate.held()) return StoreOutcome::NotStored;
    serial = sales::nextFreeSerial(serials);
    if (!serials.append()) return StoreOutcome::NotStored;
    serials.setField("SERIAL", rt::Value::number(serial, 0));
    serials.setField("FECHA", rt::Value::date(today));
    serials.setField("HORA", rt::Value::text(hor));
    serials.commit();
    serials.unlock();
  }
  for (const TransferRecord& r : storedRecords(c)) {
    const std::string tip = r.tipJug == 2 ? "2" : "3";
    const int number = static_cast<int>(r.nroJug);
    const int64_t cents = rt::toCents(r.monJug);
    if (sold.seek(rt::Value::text(sales::soldAmountKey(today, 2, n->lottery, tip, number, " ")))) {
      areas.select(sales::area::NUM_JUGA);
      shell::WAITRED(s);
      sold.setField("BOLIVARES", rt::Value::number(rt::fromCents(rt::toCents(sold.field("BOLIVARES").asNumber()) + cents), 2));
      sold.unlock();
    } else if (sold.append()) {
      sold.setField("FECHA", rt::Value::date(today));
      sold.setField("LOTERIA", rt::Value::text(n->lottery));
      sold.setField("TIPO", rt::Value::text(tip));
      sold.setField("NUMERO", rt::Value::number(number, 0));
      sold.setField("NO_LISTA", rt::Value::text("2"));
      sold.setField("SIGNO", rt::Value::text(" "));
      sold.setField("BOLIVARES", rt::Value::number(rt::fromCents(cents), 2));
      sold.unlock();
    }
    if (!lines.append()) continue;
    lines.setField("SERIAL", rt::Value::number(serial, 0));
    lines.setField("FECHA", rt::Value::date(today));
    lines.setField("NO_LISTA", rt::Value::text("2"));
    lines.setField("LOTERIA", rt::Value::text(n->lottery));
    lines.setField("TIPO", rt::Value::text(tip));
    lines.setField("NUMERO", rt::Value::text(lineNumber(r)));
    lines.setField("BOLIVARES", rt::Value::number(rt::fromCents(cents), 2));
    lines.setField("VENDEDOR", rt::Value::text(n->agency));
    lines.setField("SIGNO", rt::Value::text(" "));
    lines.unlock();
  }
  areas.commitAll();
  rt::fs::erase(s.t.names(), drivePath);
  rt::fs::erase(s.t.names(), localName);
  return StoreOutcome::Stored;
}

}  // namespace exchange
