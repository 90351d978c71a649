// The day totals' sums: one pass over the sold amounts and one over the prizes, each table read
// from its file in runs of records (a big one in a few contiguous parts at once, each summing
// whole cents into tables of its own that are added up afterwards in part order, so the sums are
// the same whatever the parts).
#include "reports/daysums.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "dictionary/codes.h"
#include "dictionary/keys.h"
#include "runtime/dbf/centsfield.h"
#include "runtime/dbf/partscan.h"
#include "runtime/dbf/table.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "runtime/value/number.h"

namespace reports {
namespace {

using rt::Value;

uint64_t word(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native != std::endian::little) v = __builtin_bswap64(v);
  return v;  // the first byte lowest
}

// The records of one day of the table of an area, read straight from its file in record order (a
// day of sales or prizes lies scattered over the file): deleted records and those of other dates
// are skipped. The records the file holds when the pass starts are read.
class DayScan {
 public:
  DayScan(rt::WorkArea& area, rt::Date date) : path_(area.path()) {
    std::string day = rt::expr::DTON(date);
    day.resize(sizeof day_, ' ');
    day_ = word(day.data());
    if (!area.isOpen()) return;
    table_ = &area.tableForReads();
    date_ = offset("FECHA", 8);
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
  uint32_t count() { return table_->count(); }
  size_t recordLength() const { return table_->recordLength(); }
  // Calls each(part, record) with the bytes of every record of the day, the records in `parts`
  // contiguous parts (see rt::dbf::readInParts), 0 letting the number of records choose them.
  template <typename F>
  void forEach(uint32_t count, unsigned parts, ScanBuffers& buffers, F&& each) {
    const size_t rl = table_->recordLength(), at = date_;
    const uint64_t day = day_;
    rt::dbf::readInParts(*table_, count, parts, buffers, [&](unsigned part, const char* run, uint32_t n) {
      for (const char* r = run, *end = run + rl * n; r != end; r += rl)
        if (r[0] != '*' && word(r + at) == day) each(part, r);
    });
  }

 private:
  std::string path_;
  uint64_t day_ = 0;  // the date's eight bytes as the records hold them
  rt::dbf::Table* table_ = nullptr;
  size_t date_ = 0;
};

// The bytes of a key in a record (one byte fields or wider ones given byte by byte) as one number,
// the first byte lowest: one word read when they lie side by side.
class KeyBytes {
 public:
  KeyBytes(std::vector<size_t> at, size_t recordLength) : at_(std::move(at)) {
    bool together = at_.back() + 8 <= recordLength;
    for (size_t i = 1; i < at_.size(); ++i) together = together && at_[i] == at_[0] + i;
    together_ = together;
    mask_ = ~0ull >> (64 - 8 * at_.size());
  }
  uint64_t of(const char* r) const {
    if (together_) return word(r + at_[0]) & mask_;
    uint64_t k = 0;
    for (size_t i = 0; i < at_.size(); ++i) k |= static_cast<uint64_t>(static_cast<unsigned char>(r[at_[i]])) << 8 * i;
    return k;
  }

 private:
  std::vector<size_t> at_;
  bool together_ = false;
  uint64_t mask_ = 0;
};

// The text of a key of `n` bytes given as KeyBytes gives it.
std::string keyText(uint64_t key, size_t n) {
  std::string k(n, ' ');
  for (size_t i = 0; i < n; ++i) k[i] = static_cast<char>(key >> 8 * i);
  return k;
}

// Values kept under keys of at most seven bytes (never all ones), side by side in the order the
// keys came, found through a table of open addressing kept at most a quarter full.
template <typename T>
class KeyTable {
 public:
  KeyTable() : slots_(1024) {}
  T* find(uint64_t key) {
    for (size_t i = home(key);; i = (i + 1) & (slots_.size() - 1)) {
      const Slot& s = slots_[i];
      if (s.key == key) return &values_[s.at].second;
      if (s.key == kEmpty) return nullptr;
    }
  }
  // The value of `key`, made when it has none.
  T& at(uint64_t key) {
    if (T* v = find(key)) return *v;
    if ((values_.size() + 1) * 4 > slots_.size()) {
      std::vector<Slot> old(slots_.size() * 2);
      old.swap(slots_);
      for (const Slot& s : old)
        if (s.key != kEmpty) place(s);
    }
    values_.emplace_back(key, T{});
    place(Slot{key, static_cast<uint32_t>(values_.size() - 1)});
    return values_.back().second;
  }
  const std::vector<std::pair<uint64_t, T>>& values() const { return values_; }

 private:
  static constexpr uint64_t kEmpty = ~0ull;
  struct Slot {
    uint64_t key = kEmpty;
    uint32_t at = 0;
  };
  size_t home(uint64_t key) const { return (key * 0x9E3779B97F4A7C15ull) >> 32 & (slots_.size() - 1); }
  void place(const Slot& s) {
    size_t i = home(s.key);
    while (slots_[i].key != kEmpty) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = s;
  }
  std::vector<Slot> slots_;
  std::vector<std::pair<uint64_t, T>> values_;
};

// A sum of amounts: whole cents when the field's text gives them (always, for a field of two
// decimals), anything finer summed apart as a number, in record order.
struct AmountSum {
  int64_t cents = 0;
  double finer = 0;
  double value() const { return rt::fromCents(cents) + finer; }
};

// An amount a part could not add itself, kept in record order: a finer one (a number), or a whole
// one of a mode whose limit the part did not know.
struct Aside {
  uint64_t key;
  bool whole;
  int64_t cents;
  double amount;
};

// The normal limit of a game mode (BOLIVARES2 of its TODO_POR record, 0 when none).
struct Limit {
  int64_t cents = 0;
  double value = 0;
};

// The limits of game modes keyed lottery + mode, each sought in TODO_POR once.
class Limits {
 public:
  explicit Limits(rt::WorkArea& limits) : limits_(limits) {}
  const Limit* known(uint64_t key) { return table_.find(key); }
  const Limit& of(uint64_t key) {
    if (const Limit* l = table_.find(key)) return *l;
    const std::string k = keyText(key, 4);
    Limit l;
    if (limits_.seek(Value::text(dictionary::modeLimitKey(k.substr(0, 3), k.substr(3))))) l.value = limits_.field("BOLIVARES2").asNumber();
    l.cents = rt::toCents(l.value);
    return table_.at(key) = l;
  }

 private:
  rt::WorkArea& limits_;
  KeyTable<Limit> table_;
};

// Seeks beforehand the limits of the game modes of TIPOLOTE (of lottery `one` alone when given),
// so that the parts of a scan find them without a seek. A table not as expected seeks none.
void seekModeLimits(rt::WorkArea& modes, const std::string& one, Limits& limits, ScanBuffers& buffers) {
  if (!modes.isOpen()) return;
  rt::dbf::Table& t = modes.tableForReads();
  size_t lot = 0, mode = 0;
  for (size_t i = 0; i < t.fields().size(); ++i) {
    const rt::dbf::FieldDef& f = t.fields()[i];
    if (f.name == "LOTERIA" && f.length == 3) lot = t.offsetOf(i);
    if (f.name == "TIPO" && f.length == 1) mode = t.offsetOf(i);
  }
  if (lot == 0 || mode == 0) return;
  const size_t rl = t.recordLength();
  const KeyBytes key({lot, lot + 1, lot + 2, mode}, rl);
  std::vector<uint64_t> keys;
  rt::dbf::readInParts(t, t.count(), 1, buffers, [&](unsigned, const char* run, uint32_t n) {
    for (const char* r = run; r != run + rl * n; r += rl)
      if (r[0] != '*' && (one.empty() || std::memcmp(r + lot, one.data(), 3) == 0)) keys.push_back(key.of(r));
  });
  for (uint64_t k : keys) limits.of(k);
}

// What one part of the sold amounts' scan sums: whole cents per list, lottery and mode.
struct SoldSums {
  int64_t gross = 0, excess = 0, limit = 0;  // cents
};
struct SoldPart {
  KeyTable<SoldSums> sums;
  std::vector<Aside> aside;
};

// The sums of a mode over every part.
struct SoldTotal {
  AmountSum gross, excess;
};

}  // namespace

std::vector<std::pair<std::string, ModeSums>> sumSold(rt::WorkArea& sold, rt::WorkArea& limitArea, rt::WorkArea& modes,
                                                       rt::Date date, const std::string& one, ScanBuffers& buffers,
                                                       unsigned parts) {
  DayScan scan(sold, date);
  if (!scan.open()) return {};
  const size_t oList = scan.offset("NO_LISTA", 1), oLot = scan.offset("LOTERIA", 3), oMode = scan.offset("TIPO", 1);
  const rt::dbf::CentsField amount(scan.field("BOLIVARES"), scan.offset("BOLIVARES"));
  const KeyBytes keyOf({oList, oLot, oLot + 1, oLot + 2, oMode}, scan.recordLength());  // lottery + mode: key >> 8
  const uint32_t count = scan.count();
  if (parts == 0) parts = rt::dbf::scanParts(count);
  const bool several = parts > 1;
  Limits limits(limitArea);
  if (several) seekModeLimits(modes, one, limits, buffers);

  // A mode a part meets for the first time: its limit, sought when the scan is in one part, else
  // known beforehand or not at all (then its amounts are set aside).
  std::vector<SoldPart> part(parts);
  auto first = [&](SoldPart& p, uint64_t key) -> SoldSums* {
    const Limit* l = several ? limits.known(key >> 8) : &limits.of(key >> 8);
    if (!l) return nullptr;
    SoldSums& m = p.sums.at(key);
    m.limit = l->cents;
    return &m;
  };
  const bool onlyOne = !one.empty();
  scan.forEach(count, parts, buffers, [&](unsigned at, const char* r) {
    if (onlyOne && (r[oList] != dictionary::kSalesList[0] || std::memcmp(one.data(), r + oLot, 3) != 0)) return;
    SoldPart& p = part[at];
    const uint64_t key = keyOf.of(r);
    SoldSums* m = p.sums.find(key);
    if (!m) m = first(p, key);
    int64_t cents;
    const bool whole = amount.cents(r, cents);
    if (m && whole) {
      m->gross += cents;
      m->excess += std::max<int64_t>(cents - m->limit, 0);
    } else {
      p.aside.push_back(whole ? Aside{key, true, cents, 0} : Aside{key, false, 0, amount.number(r)});
    }
  });

  // The parts added up in their order: the whole cents, then what each part set aside.
  KeyTable<SoldTotal> all;
  for (const SoldPart& p : part)
    for (const auto& [key, m] : p.sums.values()) {
      SoldTotal& t = all.at(key);
      t.gross.cents += m.gross;
      t.excess.cents += m.excess;
    }
  for (const SoldPart& p : part)
    for (const Aside& a : p.aside) {
      SoldTotal& t = all.at(a.key);
      const Limit l = limits.of(a.key >> 8);
      if (a.whole) {
        t.gross.cents += a.cents;
        t.excess.cents += std::max<int64_t>(a.cents - l.cents, 0);
      } else {
        t.gross.finer += a.amount;
        if (a.amount > l.value) t.excess.finer += a.amount - l.value;
      }
    }
  std::vector<std::pair<std::string, ModeSums>> out;
  for (const auto& [key, t] : all.values()) out.push_back({keyText(key, 5), ModeSums{t.gross.value(), t.excess.value()}});
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

std::map<std::string, double> sumPrizes(rt::WorkArea& wins, rt::Date date, ScanBuffers& buffers, unsigned parts) {
  DayScan scan(wins, date);
  if (!scan.open()) return {};
  const size_t oLot = scan.offset("LOTERIA", 3), oMode = scan.offset("TIPO", 1);
  const rt::dbf::CentsField paid(scan.field("MONTO_PAGA"), scan.offset("MONTO_PAGA"));
  const KeyBytes keyOf({oLot, oLot + 1, oLot + 2, oMode}, scan.recordLength());
  const uint32_t count = scan.count();
  if (parts == 0) parts = rt::dbf::scanParts(count);
  struct PrizePart {
    KeyTable<int64_t> cents;
    std::vector<std::pair<uint64_t, double>> finer;
  };
  std::vector<PrizePart> part(parts);
  scan.forEach(count, parts, buffers, [&](unsigned at, const char* r) {
    const uint64_t key = keyOf.of(r);
    int64_t cents;
    if (paid.cents(r, cents)) part[at].cents.at(key) += cents;
    else part[at].finer.emplace_back(key, paid.number(r));
  });
  KeyTable<AmountSum> all;
  for (const PrizePart& p : part)
    for (const auto& [key, cents] : p.cents.values()) all.at(key).cents += cents;
  for (const PrizePart& p : part)
    for (const auto& [key, amount] : p.finer) all.at(key).finer += amount;
  std::map<std::string, double> out;
  for (const auto& [key, sum] : all.values()) out.emplace(keyText(key, 4), sum.value());
  return out;
}

}  // namespace reports
