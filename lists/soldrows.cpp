// Reading the sold amounts of one date, list, lottery and mode in index order.
#include "lists/soldrows.h"

#include <memory>

#include "dictionary/catalogue.h"
#include "runtime/dbf/table.h"
#include "runtime/ntx/index.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"

namespace lists {

namespace {

// Where a field's bytes stand in a record.
struct Slot {
  size_t offset = 0;
  size_t length = 0;
};

Slot slotOf(const rt::dbf::Table& t, const char* name) {
  const rt::dbf::Layout& fields = t.fields();
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name == name) return {t.offsetOf(i), static_cast<size_t>(fields[i].length)};
  throw rt::Error(rt::texts::kNoField, std::string("NUM_JUGA->") + name);
}

void walk(shell::Session& s, const std::string& prefix, std::vector<SoldRow>& rows) {
  rows.clear();
  const auto tablePath = s.t.names().find("NUM_JUGA.DBF");
  const auto indexPath = s.t.names().find("NUM_JUGA.NTX");
  if (!tablePath) throw rt::Error(rt::texts::kOpen, "NUM_JUGA.DBF", true);
  if (!indexPath) throw rt::Error(rt::texts::kIndexOpen, "NUM_JUGA.NTX", true);
  std::unique_ptr<rt::dbf::Table> table = rt::dbf::Table::open(*tablePath, rt::dbf::Access::Shared);
  if (!table) throw rt::Error(rt::texts::kOpen, "NUM_JUGA.DBF: en uso exclusivo", true);
  rt::ntx::Index index(*indexPath, true);
  // The key text the catalogue gives NUM_JUGA.NTX, which this reading relies on.
  if (rt::upper(rt::trim(index.keyText())) != dictionary::indexEntry("NUM_JUGA").key)
    throw rt::Error(rt::texts::kIndexDamaged, "NUM_JUGA.NTX");
  const Slot tipo = slotOf(*table, "TIPO"), numero = slotOf(*table, "NUMERO"), signo = slotOf(*table, "SIGNO"),
             bolivares = slotOf(*table, "BOLIVARES");
  std::string rec(table->recordLength(), ' ');
  SoldRow r;
  uint32_t count = table->count();
  for (auto e = index.seek(prefix); e && e->key.compare(0, prefix.size(), prefix) == 0; e = index.next(*e)) {
    if (e->recno > count) count = table->count();   // appended by another terminal meanwhile
    if (e->recno == 0 || e->recno > count) continue;  // a record the table does not hold
    table->read(e->recno, rec.data());
    if (rec[0] == '*') continue;  // deleted rows are not there
    r.tipo.assign(rec, tipo.offset, tipo.length);
    r.numero = static_cast<int>(rt::textToNumber(std::string_view(rec).substr(numero.offset, numero.length)));
    r.signo.assign(rec, signo.offset, signo.length);
    r.bolivares = rt::textToNumber(std::string_view(rec).substr(bolivares.offset, bolivares.length));
    rows.push_back(r);
  }
}

}  // namespace

bool readSoldRows(shell::Session& s, const std::string& prefix, std::vector<SoldRow>& rows) {
  if (!s.t.errors().run([&] { walk(s, prefix, rows); })) rows.clear();
  return !rows.empty();
}

}  // namespace lists
