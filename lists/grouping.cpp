// Summing the day's sold amounts of one lottery into the grouped table of a list.
#include "lists/grouping.h"

#include <memory>
#include <optional>

#include "dictionary/keys.h"
#include "dictionary/lotterycode.h"
#include "lists/soldrows.h"
#include "runtime/dbf/codec.h"
#include "runtime/dbf/worktable.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/ntx/builder.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"

namespace lists {

bool passesFilter(const ListContext& c, rt::Money amount) { return c.atLeast ? amount >= c.xmonto : amount < c.xmonto; }

std::string soldKeyPrefix(rt::Date date, const std::string& list, const std::string& lottery, const std::string& mode) {
  return dictionary::soldAmountPrefix(date, rt::textToNumber(list), lottery, mode);
}

const char* groupedKeyText(Gather how) {
  return how == Gather::BySign ? "TIPO+NTOS(NUMERO,3)+SIGNO" : "TIPO+NTOS(NUMERO,3)";
}

bool collect(shell::Session& s, const ListContext& c, rt::Date date, Gather how, Grouped& out) {
  std::vector<GroupedRow>& rows = out.rows;
  rows.clear();
  s.t.areas().closeAll();
  const std::string lottery = dictionary::lotteryCode(c.lot);
  const std::string mode = how != Gather::WholeLottery ? rt::padRight(c.modo, 1) : "";
  std::vector<SoldRow> sold;
  if (!readSoldRows(s, soldKeyPrefix(date, c.li, lottery, mode), sold, out.soldFields)) return false;
  for (const SoldRow& r : sold) {
    if (how == Gather::ByNumber && !passesFilter(c, r.bolivares)) continue;
    const std::string signo = how == Gather::BySign ? r.signo : " ";
    // The walk is in key order, so the rows of one group follow each other.
    if (rows.empty() || rows.back().tipo != r.tipo || rows.back().numero != r.numero || rows.back().signo != signo) {
      rows.push_back({date, lottery, r.tipo, r.numero, signo, rt::Money()});
    }
    rows.back().bolivares += r.bolivares;
  }
  return true;
}

namespace {

// Where the grouped table's fields stand in its records.
struct GroupedFields {
  const rt::dbf::Layout& layout;
  std::vector<size_t> offsets;
  size_t fecha, loteria, tipo, numero, signo, bolivares;

  explicit GroupedFields(const rt::dbf::Layout& fields) : layout(fields) {
    size_t at = 1;
    for (const rt::dbf::FieldDef& f : layout) offsets.push_back(at), at += static_cast<size_t>(f.length);
    fecha = find("FECHA"), loteria = find("LOTERIA"), tipo = find("TIPO"), numero = find("NUMERO"), signo = find("SIGNO"),
    bolivares = find("BOLIVARES");
  }
  size_t find(const char* name) const {
    for (size_t i = 0; i < layout.size(); ++i)
      if (layout[i].name == name) return i;
    throw rt::Error(rt::texts::kNoField, std::string("NUM_JUGA->") + name);
  }
  void put(std::string& record, size_t field, const rt::Value& v) const {
    rt::dbf::encodeField(layout[field], v, record.data() + offsets[field]);
  }
  void put(std::string& record, size_t field, rt::Money amount) const {
    rt::dbf::encodeAmount(layout[field], amount, record.data() + offsets[field]);
  }
  std::string_view bytes(const std::string& record, size_t field) const {
    return std::string_view(record).substr(offsets[field], static_cast<size_t>(layout[field].length));
  }
  // The index key of a record, as groupedKeyText() gives it.
  std::string key(const std::string& record, Gather how) const {
    std::string k(bytes(record, tipo));
    k += rt::expr::NTOS(rt::dbf::decodeField(layout[numero], bytes(record, numero)).asNumber(), 3);
    if (how == Gather::BySign) k += bytes(record, signo);
    return k;
  }
  // The same for a record whose number `n` (0..999) is in its field whole: NTOS(n,3) is its three
  // digits.
  void keyOfNumber(const std::string& record, Gather how, int n, std::string& k) const {
    k.assign(bytes(record, tipo));
    const char digits[3] = {static_cast<char>('0' + n / 100), static_cast<char>('0' + n / 10 % 10),
                            static_cast<char>('0' + n % 10)};
    k.append(digits, 3);
    if (how == Gather::BySign) k += bytes(record, signo);
  }
};

}  // namespace

bool writeGrouped(shell::Session& s, const ListFiles& files, Gather how, const Grouped& grouped) {
  rt::WorkAreas& areas = s.t.areas();
  areas.closeAll();
  const rt::dbf::Layout& layout = grouped.soldFields;
  const std::vector<GroupedRow>& rows = grouped.rows;
  // The table and its index written whole: the rows come in the order of the index's key, so its
  // entries are given in order; neither file is forced to disk, nothing needs them after a crash.
  const bool ok = s.t.errors().run([&] {
    const GroupedFields at(layout);
    const std::string blank(rt::dbf::recordLengthOf(layout), ' ');
    std::string records, record;
    records.reserve(blank.size() * rows.size());
    std::string key = at.key(blank, how);  // an empty table's index keeps the blank record's key size
    std::unique_ptr<rt::ntx::Builder> index;
    // One record built after the other in place: the date and lottery, the same in every row of a
    // list, encoded again only when they change.
    record = blank;
    const GroupedRow* last = nullptr;
    const bool threeDigits = at.layout[at.numero].type == 'N' && at.layout[at.numero].decimals == 0 &&
                             at.layout[at.numero].length >= 3;
    for (const GroupedRow& r : rows) {
      if (!last || last->fecha != r.fecha) at.put(record, at.fecha, rt::Value::date(r.fecha));
      if (!last || last->loteria != r.loteria) at.put(record, at.loteria, rt::Value::text(r.loteria));
      last = &r;
      at.put(record, at.tipo, rt::Value::text(r.tipo));
      at.put(record, at.numero, rt::Value::number(r.numero, 0));
      at.put(record, at.signo, rt::Value::text(r.signo));
      at.put(record, at.bolivares, r.bolivares);
      records += record;
      if (threeDigits && r.numero >= 0 && r.numero <= 999)
        at.keyOfNumber(record, how, r.numero, key);  // what key() gives, without decoding the number
      else
        key = at.key(record, how);
      if (!index) index = std::make_unique<rt::ntx::Builder>(key.size(), rt::ntx::Builder::kMemory, s.t.names().files());
      index->add(key, static_cast<uint32_t>(records.size() / blank.size()));
    }
    if (!index) index = std::make_unique<rt::ntx::Builder>(key.size(), rt::ntx::Builder::kMemory, s.t.names().files());
    const rt::fs::Names& names = s.t.names();
    const std::optional<std::string> table = names.pathFor(files.grouped()), ntx = names.pathFor(files.groupedIndex());
    if (!table) throw rt::Error(rt::texts::kCreate, files.grouped(), true);
    if (!ntx) throw rt::Error(rt::texts::kIndexWrite, files.groupedIndex());
    rt::dbf::writeWorkTable(*table, layout, areas.today(), records, names.files());
    index->finish(*ntx, groupedKeyText(how), 0, false);
  });
  areas.closeAll();
  return ok;
}

}  // namespace lists
