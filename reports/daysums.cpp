// The day totals' sums: one pass over the sold amounts and one over the prizes, each table read
// from its file in runs of records (the day's part of it, see DayScan; a big one in a few
// contiguous parts at once, each summing
// whole cents into tables of its own that are added up afterwards in part order, so the sums are
// the same whatever the parts).
#include "reports/daysums.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <optional>

#include "config/limittables.h"
#include "dictionary/codes.h"
#include "dictionary/keys.h"
#include "runtime/dbf/centsfield.h"
#include "runtime/dbf/centsmemo.h"
#include "runtime/dbf/keytable.h"
#include "runtime/dbf/orderedrange.h"
#include "runtime/dbf/partscan.h"
#include "runtime/dbf/recordview.h"
#include "runtime/dbf/table.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "runtime/value/number.h"
#include "runtime/workarea/rangescan.h"

namespace reports {
namespace {

using rt::Value;
using rt::dbf::CentsField;
using rt::dbf::CentsMemo;

using rt::dbf::KeyBytes;
using rt::dbf::KeyTable;
using rt::dbf::keyText;
using rt::dbf::wordAt;

// The records of one day of the table of an area, read straight from its file in record order (a
// day of sales or prizes lies scattered over a stretch of the file) in runs: the stretch of the day
// when the day is a small part of a large table, else every record the file holds when the pass
// starts (see records()).
class DayScan {
 public:
  DayScan(rt::WorkArea& area, rt::Date date) : area_(area), path_(area.path()), dayText_(rt::expr::DTON(date)) {
    dayText_.resize(sizeof day_, ' ');
    day_ = wordAt(dayText_.data());
    if (!area.isOpen()) return;
    table_ = &area.tableForReads();
    date_ = offset("FECHA", 8);
  }
  // The records to read for the keys of `index` that begin with `prefix` (the day's, or a part of
  // them; the day's records with their date first): every record of a small table, or of one where
  // the day is half the file or more; else a stretch of the file that holds the day, with the
  // number of entries of those keys in the index, which a pass over it must meet (the records of
  // the day are then all in it), else it reads every record again. Every record when the index
  // cannot tell. A few records looked at tell a day of half the file or more in a file in date
  // order, as a table appended day after day is (it holds one of the middle records and one of
  // the records a quarter from either end; a file whose first and last records are of the day is
  // all of it): the file halved as if it were in date order. When they say the day is less, the
  // file is halved the same way, the index counting the keys' entries while the stretch is read
  // (scan()); a stretch that misses some is read again as the walk of the index that counts them
  // finds where they lie.
  struct Records {
    rt::ScanRange range;
    bool countedMeanwhile = false;  // a halving's stretch: its entries counted while it is read
    std::string index, prefix;
    // a range read as a checked scan (rt::scanChecked)
    static Records checked(rt::ScanRange range) { return Records{range, false, {}, {}}; }
  };
  Records records(const std::string& index, const std::string& prefix) {
    constexpr uint32_t kSmall = 16384;
    const rt::ScanRange whole = rt::wholeTable(area_);
    if (whole.count < kSmall) return Records::checked(whole);
    const uint32_t n = whole.count;
    bool less = !ofDay(n / 2, 2);
    if (!less) {
      if (ofDay(1, 1) && ofDay(n, 1)) return Records::checked(whole);
      less = !ofDay(n / 4, 1) && !ofDay(n - n / 4, 1);
    }
    auto place = [&](const char* r) { return std::memcmp(r + date_, dayText_.data(), sizeof day_); };
    const Value key = Value::text(prefix);
    if (less) {
      const rt::dbf::RecordRange stretch = rt::dbf::orderedRange(*table_, n, place);
      if (stretch.count > 0 && static_cast<uint64_t>(stretch.count) * 2 < n)
        return {rt::ScanRange{stretch.first, stretch.count, std::nullopt}, true, index, prefix};
      return Records::checked(rt::tallyOfKeys(area_, index, key, key));
    }
    return Records::checked(rt::orderedStretch(area_, index, key, key, place));
  }
  bool open() const { return table_ != nullptr; }
  // The offset of a field of the given length in a record (any length with 0).
  size_t offset(const char* name, size_t length = 0) const { return rt::dbf::placeOf(*table_, name, length).at; }
  CentsField amount(const char* name) const { return CentsField(rt::dbf::fieldOf(*table_, name), offset(name)); }
  CentsMemo memo(const char* name) const { return CentsMemo(rt::dbf::fieldOf(*table_, name), offset(name)); }
  size_t recordLength() const { return table_->recordLength(); }
  size_t dateOffset() const { return date_; }
  uint64_t day() const { return day_; }  // the date's eight bytes as the records hold them
  // A checked scan of `records` (rt::scanChecked): begin(parts) before each pass, run(part, first,
  // end) with every run read, returning the records of the day it met. A halving's stretch
  // (Records::countedMeanwhile) is read while the index counts the keys' entries on a thread
  // of its own (rt::scanCountedMeanwhile), then, when it missed
  // some, the span of the walk that counts them (rt::tallyOfKeys) read as a checked scan.
  template <typename Begin, typename F>
  void scan(const Records& records, unsigned wanted, ScanBuffers& buffers, Begin&& begin, F&& run) {
    const size_t rl = table_->recordLength();
    auto parts = [&](const rt::ScanRange& r) { return wanted ? wanted : rt::dbf::scanParts(r.count, rl); };
    auto starting = [&](unsigned n, const rt::ScanRange&) { begin(n); };
    auto each = [&](unsigned part, const char* first, uint32_t n, uint32_t) { return run(part, first, first + rl * n); };
    if (!records.countedMeanwhile) {
      rt::scanChecked(area_, records.range, parts, buffers, starting, each);
      return;
    }
    const Value key = Value::text(records.prefix);
    rt::scanCountedMeanwhile(
        area_, records.range, [&] { return area_.keyCount(records.index, key, key); },
        [&] { return rt::tallyOfKeys(area_, records.index, key, key); }, parts, buffers, starting, each);
  }

 private:
  // Whether one of records `first` … `first + n - 1` (within the file) is of the day.
  bool ofDay(uint32_t first, uint32_t n) {
    const size_t rl = table_->recordLength();
    look_.resize(n * rl);
    table_->readRun(first, n, look_.data());
    for (uint32_t i = 0; i < n; ++i)
      if (std::memcmp(look_.data() + i * rl + date_, dayText_.data(), sizeof day_) == 0) return true;
    return false;
  }

  rt::WorkArea& area_;
  std::string path_;
  std::string dayText_;  // the date's eight bytes as the records hold them
  uint64_t day_ = 0;     // ... as one word (see rt::dbf::wordAt())
  rt::dbf::Table* table_ = nullptr;
  size_t date_ = 0;
  std::string look_;  // the records ofDay() read
};

// The amounts of one part of a scan: looked up in a table of the texts met before while most of
// them are found there, else parsed (the table tried again every sixteen runs).
class alignas(64) PartAmounts {
 public:
  explicit PartAmounts(const CentsMemo& memo) : memo_(memo) {}
  // Calls loop(amounts) for a run of `records` records, with something whose wholeCents(record)
  // gives CentsField::wholeCents().
  template <typename Loop>
  void run(size_t records, Loop&& loop) {
    if (memo_.serves() && parsing_ == 0) {
      loop(memo_);
      if (memo_.takeMisses() * 8 > records) parsing_ = 15;
    } else {
      if (parsing_ > 0) --parsing_;
      loop(memo_.field());
    }
  }

 private:
  CentsMemo memo_;
  unsigned parsing_ = 0;
};

// Where the loop over a run of records finds what it reads (a small copy each, kept in registers):
// the record length, the date and its bytes, the key and the amount.
struct Reading {
  size_t length, date;
  uint64_t day;
  KeyBytes key;
  CentsField amount;  // its number() for amounts finer than cents
  // Of the day (deleted or not).
  bool dayOf(const char* r) const { return wordAt(r + date) == day; }
  // The cents of the amount of record `r` whose text gave `whole` (CentsField::wholeCents()): a
  // text finer than cents counts at its nearest cent, as the tables' Money readers take it.
  int64_t centsOf(const char* r, int64_t whole) const {
    return whole != CentsField::kNotWhole ? whole : rt::Money::nearest(amount.number(r)).cents();
  }
};

// An amount of a mode whose limit the part did not know, kept in record order.
struct Aside {
  uint64_t key;
  int64_t cents;
};

// The normal limit of a game mode (BOLIVARES2 of its TODO_POR record, 0 when none).
struct Limit {
  int64_t cents = 0;
};

// The limits of game modes keyed lottery + mode, each sought in TODO_POR once.
class Limits {
 public:
  explicit Limits(rt::WorkArea& limits) : limits_(limits) {}
  const Limit* known(uint64_t key) { return table_.find(key); }
  Limit of(uint64_t key) {
    if (const Limit* l = table_.find(key)) return *l;
    const std::string k = keyText(key, 4);
    Limit l;
    l.cents = config::readModeLimits(limits_, k.substr(0, 3), k.substr(3)).normal.cents();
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
  uint64_t met = 0;  // the records of the day (and lottery) met, deleted ones too
};

// The records of one lottery of list "2" alone, when asked.
struct OneLottery {
  bool only;
  size_t list;
  char listCode;
  KeyBytes lottery;
  uint64_t code;
  bool keeps(const char* r) const { return !only || ((r[list] == listCode) & (lottery.of(r) == code)); }
};

// Sums a run of the sold amounts into a part. `first` gives the sums of a key the part meets for
// the first time (nullptr when its limit is unknown to the part).
template <typename First, typename Amounts>
void sumSoldRun(const Reading s, const OneLottery one, SoldPart& p, const char* r, const char* end, First& first,
                Amounts& amounts) {
  typename KeyTable<SoldSums>::View sums = p.sums.view();
  for (; r != end; r += s.length) {
    if (!s.dayOf(r) || !one.keeps(r)) continue;
    ++p.met;
    if (r[0] == '*') continue;
    const uint64_t key = s.key.of(r);
    SoldSums* m = sums.find(key);
    if (!m) {
      m = first(p, key);
      sums = p.sums.view();
    }
    const int64_t cents = s.centsOf(r, amounts.wholeCents(r));
    if (m) {
      m->gross += cents;
      m->excess += std::max<int64_t>(cents - m->limit, 0);
    } else {
      p.aside.push_back(Aside{key, cents});
    }
  }
}

// The sums of a mode over every part, in cents.
struct SoldTotal {
  int64_t gross = 0, excess = 0;
};

// What one part of the prizes' scan sums: whole cents per lottery and mode.
struct PrizePart {
  KeyTable<int64_t> cents;
  uint64_t met = 0;  // the records of the day met, deleted ones too
};

template <typename Amounts>
void sumPrizeRun(const Reading s, PrizePart& p, const char* r, const char* end, Amounts& amounts) {
  typename KeyTable<int64_t>::View sums = p.cents.view();
  for (; r != end; r += s.length) {
    if (!s.dayOf(r)) continue;
    ++p.met;
    if (r[0] == '*') continue;
    const uint64_t key = s.key.of(r);
    const int64_t cents = s.centsOf(r, amounts.wholeCents(r));
    if (int64_t* sum = sums.find(key)) {
      *sum += cents;
    } else {
      p.cents.at(key) = cents;
      sums = p.cents.view();
    }
  }
}

}  // namespace

std::vector<std::pair<std::string, ModeSums>> sumSold(rt::WorkArea& sold, rt::WorkArea& limitArea, rt::WorkArea& modes,
                                                       rt::Date date, const std::string& one, ScanBuffers& buffers,
                                                       unsigned parts) {
  DayScan scan(sold, date);
  if (!scan.open()) return {};
  const size_t rl = scan.recordLength();
  const size_t oList = scan.offset("NO_LISTA", 1), oLot = scan.offset("LOTERIA", 3), oMode = scan.offset("TIPO", 1);
  // the key: list, lottery and mode (the lottery and mode alone: key >> 8)
  const Reading reading{rl, scan.dateOffset(), scan.day(), KeyBytes({oList, oLot, oLot + 1, oLot + 2, oMode}, rl),
                        scan.amount("BOLIVARES")};
  const CentsMemo memo = scan.memo("BOLIVARES");
  const OneLottery oneLottery{!one.empty(), oList, dictionary::kSalesList[0], KeyBytes({oLot, oLot + 1, oLot + 2}, rl),
                              one.empty() ? 0 : KeyBytes({0, 1, 2}, 0).of(one.c_str())};
  const DayScan::Records records = scan.records(
      "NUM_JUGA", one.empty() ? dictionary::dayPrefix(date)
                              : dictionary::soldAmountPrefix(date, dictionary::kSalesListNumber, one));
  Limits limits(limitArea);
  std::vector<SoldPart> part;
  std::vector<PartAmounts> amounts;
  bool several = false;
  // A mode a part meets for the first time: its limit, sought when the scan is in one part on the
  // calling thread, else known beforehand or not at all (then its amounts are set aside).
  auto first = [&](SoldPart& p, uint64_t key) -> SoldSums* {
    const Limit* known = several ? limits.known(key >> 8) : nullptr;
    if (several && !known) return nullptr;
    SoldSums& m = p.sums.at(key);
    m.limit = known ? known->cents : limits.of(key >> 8).cents;
    return &m;
  };
  scan.scan(
      records, parts, buffers,
      [&](unsigned n) {
        several = n > 1 || records.countedMeanwhile;  // no part on the calling thread alone
        if (several) seekModeLimits(modes, one, limits, buffers);
        part.assign(n, SoldPart{});
        amounts = std::vector<PartAmounts>(n, PartAmounts(memo));
      },
      [&](unsigned at, const char* r, const char* end) {
        const uint64_t before = part[at].met;
        amounts[at].run((end - r) / rl, [&](auto& cents) { sumSoldRun(reading, oneLottery, part[at], r, end, first, cents); });
        return part[at].met - before;
      });

  // The parts added up in their order: the whole cents, then what each part set aside.
  KeyTable<SoldTotal> all;
  for (const SoldPart& p : part)
    for (const auto& [key, m] : p.sums.values()) {
      SoldTotal& t = all.at(key);
      t.gross += m.gross;
      t.excess += m.excess;
    }
  for (const SoldPart& p : part)
    for (const Aside& a : p.aside) {
      SoldTotal& t = all.at(a.key);
      t.gross += a.cents;
      t.excess += std::max<int64_t>(a.cents - limits.of(a.key >> 8).cents, 0);
    }
  std::vector<std::pair<std::string, ModeSums>> out;
  for (const auto& [key, t] : all.values())
    out.push_back({keyText(key, 5), ModeSums{rt::Money::ofCents(t.gross), rt::Money::ofCents(t.excess)}});
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

std::map<std::string, rt::Money> sumPrizes(rt::WorkArea& wins, rt::Date date, ScanBuffers& buffers, unsigned parts) {
  DayScan scan(wins, date);
  if (!scan.open()) return {};
  const size_t rl = scan.recordLength();
  const size_t oLot = scan.offset("LOTERIA", 3), oMode = scan.offset("TIPO", 1);
  const Reading reading{rl, scan.dateOffset(), scan.day(), KeyBytes({oLot, oLot + 1, oLot + 2, oMode}, rl),
                        scan.amount("MONTO_PAGA")};
  const CentsMemo memo = scan.memo("MONTO_PAGA");
  std::vector<PrizePart> part;
  std::vector<PartAmounts> amounts;
  scan.scan(
      scan.records("GANADOR3", dictionary::dayPrefix(date)), parts, buffers,
      [&](unsigned n) {
        part.assign(n, PrizePart{});
        amounts = std::vector<PartAmounts>(n, PartAmounts(memo));
      },
      [&](unsigned at, const char* r, const char* end) {
        const uint64_t before = part[at].met;
        amounts[at].run((end - r) / rl, [&](auto& cents) { sumPrizeRun(reading, part[at], r, end, cents); });
        return part[at].met - before;
      });
  KeyTable<int64_t> all;
  for (const PrizePart& p : part)
    for (const auto& [key, cents] : p.cents.values()) all.at(key) += cents;
  std::map<std::string, rt::Money> out;
  for (const auto& [key, cents] : all.values()) out.emplace(keyText(key, 4), rt::Money::ofCents(cents));
  return out;
}

}  // namespace reports
