// Reading the sold amounts of one date, list, lottery and mode in index order.
#include "lists/soldrows.h"

#include <algorithm>
#include <memory>

#include "dictionary/catalogue.h"
#include "runtime/dbf/centsfield.h"
#include "runtime/dbf/recordsbynumber.h"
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

size_t fieldOf(const rt::dbf::Table& t, const char* name) {
  const rt::dbf::Layout& fields = t.fields();
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name == name) return i;
  throw rt::Error(rt::texts::kNoField, std::string("NUM_JUGA->") + name);
}
Slot slotOf(const rt::dbf::Table& t, const char* name) {
  const size_t i = fieldOf(t, name);
  return {t.offsetOf(i), static_cast<size_t>(t.fields()[i].length)};
}
rt::dbf::CentsField centsOf(const rt::dbf::Table& t, const char* name) {
  const size_t i = fieldOf(t, name);
  return rt::dbf::CentsField(t.fields()[i], t.offsetOf(i));
}

void walk(shell::Session& s, const std::string& prefix, std::vector<SoldRow>& rows, rt::dbf::Layout& fields) {
  rows.clear();
  const auto tablePath = s.t.names().find("NUM_JUGA.DBF");
  const auto indexPath = s.t.names().find("NUM_JUGA.NTX");
  if (!tablePath) throw rt::Error(rt::texts::kOpen, "NUM_JUGA.DBF", true);
  if (!indexPath) throw rt::Error(rt::texts::kIndexOpen, "NUM_JUGA.NTX", true);
  std::unique_ptr<rt::dbf::Table> table = rt::dbf::Table::openForReading(*tablePath, rt::dbf::ShortEnd::FitIfCut, s.t.names().files());
  if (!table) throw rt::Error(rt::texts::kOpen, "NUM_JUGA.DBF: en uso exclusivo", true);
  fields = table->fields();
  rt::ntx::Index index(*indexPath, true, rt::ntx::PageAccess::ReadAhead, -1, s.t.names().files());
  // The key text the catalogue gives NUM_JUGA.NTX, which this reading relies on.
  if (rt::upper(rt::trim(index.keyText())) != dictionary::indexEntry("NUM_JUGA").key)
    throw rt::Error(rt::texts::kIndexForeign, "NUM_JUGA.NTX");
  const Slot tipo = slotOf(*table, "TIPO"), numero = slotOf(*table, "NUMERO"), signo = slotOf(*table, "SIGNO");
  const rt::dbf::CentsField bolivares = centsOf(*table, "BOLIVARES");
  std::vector<uint32_t> recnos;  // in key order
  index.recnosWithPrefix(prefix, recnos);
  uint32_t count = table->count();
  size_t kept = 0;
  for (const uint32_t recno : recnos) {
    if (recno > count) count = table->count();   // appended by another terminal meanwhile
    // An entry of a record the table does not hold: the index is damaged, not the table.
    if (recno == 0 || recno > count) throw rt::Error(rt::texts::kIndexDamaged, "NUM_JUGA.NTX");
    recnos[kept++] = recno;
  }
  recnos.resize(kept);
  // The records read in record order, records near each other in one read (the rows of a day lie
  // near each other in the file), each put in its place in key order.
  std::vector<SoldRow> found(recnos.size());
  std::vector<char> live(recnos.size(), 0);
  rt::dbf::readByNumber(*table, recnos, [&](size_t at, const char* rec) {
    if (rec[0] == '*') return;  // deleted rows are not there
    SoldRow& r = found[at];
    r.tipo.assign(rec + tipo.offset, tipo.length);
    r.numero = static_cast<int>(rt::textToNumber(std::string_view(rec + numero.offset, numero.length)));
    r.signo.assign(rec + signo.offset, signo.length);
    int64_t cents = 0;
    r.bolivares = bolivares.cents(rec, cents) ? rt::Money::ofCents(cents) : rt::Money::nearest(bolivares.number(rec));
    live[at] = 1;
  });
  for (size_t i = 0; i < found.size(); ++i)
    if (live[i]) rows.push_back(std::move(found[i]));
}

}  // namespace

bool readSoldRows(shell::Session& s, const std::string& prefix, std::vector<SoldRow>& rows, rt::dbf::Layout& fields) {
  if (!s.t.errors().run([&] { walk(s, prefix, rows, fields); })) rows.clear();
  return !rows.empty();
}

}  // namespace lists
