// The scan over the draw date's tickets. The tickets (SERIALES) and their lines (DETASERI) are
// read in record order and every line is tested from its bytes; the winning passes are then put
// in the order a walk of the tickets by date (FECHA.NTX) and of each ticket's lines by serial
// (DETASERI.NTX) meets them, the order the list shows and the records are written in: tickets of
// the date in record order (the key is the date alone), a ticket met again right after itself
// skipped, its lines in record order (the key is the serial alone).
#include "prizes/computation.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "prizes/drawrecords.h"
#include "prizes/prizeplan.h"
#include "prizes/rerun.h"
#include "prizes/winnerslist.h"
#include "prizes/wintest.h"
#include "runtime/dbf/centsfield.h"
#include "runtime/dbf/field.h"
#include "runtime/dbf/partscan.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/value/error.h"
#include "runtime/value/number.h"
#include "shell/session.h"
#include "store/gatelock.h"
#include "store/hotjournals.h"

namespace prizes {

namespace {

// A candidate a tested number of a mode is tried against: its place, its text for the mode's
// digits and the prize it pays.
struct Try {
  int place = 0;
  std::string text;
  double payout = 0;
  double unit = 0;
};

// What one prize test needs, and the candidates of each mode of the draw (by its place in the
// draw's modes) in the order the test tries them: the places, then the upward and the downward
// approximations, those of an empty place and those past the mode's places left out.
struct Candidates {
  std::array<std::optional<int>, 3> exact;  // the winning numbers (none for an empty field)
  std::array<std::optional<int>, 3> up;     // upward approximation numbers
  std::array<std::optional<int>, 3> down;   // downward approximation numbers
  std::vector<std::vector<Try>> tries;
};

void addTries(Candidates& c, const Draw& d) {
  for (const ModeEntry& m : d.modes) {
    std::vector<Try>& tries = c.tries.emplace_back();
    auto tryPlace = [&](int k, const std::optional<int>& number, bool exact, const std::string& text) {
      if (!number || m.places < k) return;
      const size_t i = static_cast<size_t>(k - 1);
      tries.push_back({k, text, exact ? m.payout[i] : m.approx[i], m.unit[i]});
    };
    for (int k = 1; k <= 3; ++k)
      tryPlace(k, c.exact[static_cast<size_t>(k - 1)], true, d.fields[static_cast<size_t>(k - 1)]);
    if (m.up)
      for (int k = 1; k <= 3; ++k) {
        const auto& v = c.up[static_cast<size_t>(k - 1)];
        if (v) tryPlace(k, v, false, approximationText(*v, m.digits));
      }
    if (m.down)
      for (int k = 1; k <= 3; ++k) {
        const auto& v = c.down[static_cast<size_t>(k - 1)];
        if (v) tryPlace(k, v, false, approximationText(*v, m.digits));
      }
  }
}

// The place-1 approximation steps past a number the block record of the draw date holds. The
// draw lock keeps every other computation of this lottery out, so the block table cannot change
// for this lottery during the scan: it is read once here.
Candidates candidatesOf(shell::Session& s, const Draw& d) {
  Candidates c;
  rt::WorkArea& block = s.t.areas().area(area::BLOQUEO);
  for (int k = 0; k < 3; ++k) {
    const std::optional<int> v = fieldValue(d.fields[static_cast<size_t>(k)]);
    c.exact[static_cast<size_t>(k)] = v;
    if (!v) continue;  // an empty place has no approximations
    int up = *v + 1, down = *v - 1;
    if (k == 0) {
      if (blockedOn(block, d.lottery, up, d.date)) ++up;
      if (blockedOn(block, d.lottery, down, d.date)) --down;
    }
    c.up[static_cast<size_t>(k)] = up;
    c.down[static_cast<size_t>(k)] = down;
  }
  addTries(c, d);
  return c;
}

// What identifies a prize of a ticket line: a paid record with the same covers a prize found
// again, which is then not recorded a second time.
std::string prizeIdentity(double serial, const std::string& mode, const std::string& sign, int place, int number,
                          int64_t stakeCents) {
  return rt::expr::NTOS(serial, 8) + mode + sign + std::to_string(place) + "/" + std::to_string(number) + "/" +
         std::to_string(stakeCents);
}

// The paid prize records of the draw (those a re-run kept), each covering one prize.
class PaidCover {
 public:
  PaidCover(rt::WorkArea& prizes, const Draw& d) {
    prizes.seek(rt::Value::text(prizeDrawKey(d.date, d.lottery)));
    for (; !prizes.eof() && prizes.field("FECHA").asDate() == d.date && prizes.field("LOTERIA").asText() == d.lottery;
         prizes.skip()) {
      if (!prizes.field("PAGADO").asLogical()) continue;
      ++left_[prizeIdentity(prizes.field("SERIAL").asNumber(), prizes.field("TIPO").asText(),
                            prizes.field("SIGNO").asText(), static_cast<int>(prizes.field("LUGAR").asNumber()),
                            static_cast<int>(prizes.field("NUMERO").asNumber()),
                            rt::toCents(prizes.field("JUGADO_POR").asNumber()))];
      ++found_;
    }
  }
  // True (and the record used up) when a paid record covers the prize.
  bool take(double serial, const std::string& mode, const std::string& sign, int place, int number, int64_t stake) {
    if (left_.empty()) return false;
    auto it = left_.find(prizeIdentity(serial, mode, sign, place, number, stake));
    if (it == left_.end() || it->second == 0) return false;
    --it->second;
    return true;
  }
  KeptPaid result() const {
    KeptPaid k;
    k.paid = found_;
    for (const auto& [identity, n] : left_) k.notWon += n;
    return k;
  }

 private:
  std::map<std::string, int> left_;
  int found_ = 0;
};

// Where a field lies in a record's bytes (the deleted flag at 0).
struct FieldPlace {
  size_t at = 0;
  size_t width = 0;
};
FieldPlace placeOf(const rt::WorkArea& a, const std::string& name) {
  const int pos = a.fieldIndex(name);
  if (!pos) throw rt::Error("Unknown field", name);
  FieldPlace p{1, static_cast<size_t>(a.fieldDef(pos).length)};
  for (int k = 1; k < pos; ++k) p.at += static_cast<size_t>(a.fieldDef(k).length);
  return p;
}
std::string_view bytesAt(const char* rec, const FieldPlace& p) { return {rec + p.at, p.width}; }

// True when the field holds exactly `text` (a text of another width never matches).
bool holds(const char* rec, const FieldPlace& p, const std::string& text) {
  if (text.size() != p.width) return false;
  for (size_t i = 0; i < p.width; ++i)
    if (rec[p.at + i] != text[i]) return false;
  return true;
}

// A numeric field's value as the table layer reads it (rt::textToNumber); whole numbers after
// blanks, as serials are, are read here.
inline double numberAt(const char* rec, const FieldPlace& p) {
  const char* c = rec + p.at;
  const char* end = c + p.width;
  while (c < end && *c == ' ') ++c;
  if (c == end || end - c > 15) return rt::textToNumber(bytesAt(rec, p));
  int64_t v = 0;
  for (const char* d = c; d < end; ++d) {
    if (*d < '0' || *d > '9') return rt::textToNumber(bytesAt(rec, p));
    v = v * 10 + (*d - '0');
  }
  return static_cast<double>(v);
}

// A numeric field holding blanks and then digits (all blanks: 0) as a whole number, as numberAt()
// reads it; false for any other bytes.
inline bool wholeAt(const char* rec, const FieldPlace& p, int64_t& v) {
  if (p.width == 8) {
    uint64_t u;
    if (!rt::dbf::CentsField::eightDigits(rec + p.at, u)) return false;
    v = static_cast<int64_t>(u);
    return true;
  }
  const double d = numberAt(rec, p);
  if (!(d >= 0 && d < 1e15)) return false;
  v = static_cast<int64_t>(d);
  return d == static_cast<double>(v);
}

// The draw's mode of a line by the bytes of its TIPO: its place in the draw's modes, or -1 for a
// mode without game parameters (Draw::modeOf on the field's text).
class ModeBytes {
 public:
  ModeBytes(const Draw& d, const FieldPlace& p) : d_(d), p_(p) {
    byByte_.fill(-1);
    if (p.width != 1) return;
    for (int c = 0; c < 256; ++c)
      if (const ModeEntry* m = d.modeOf(std::string(1, static_cast<char>(c))))
        byByte_[static_cast<size_t>(c)] = static_cast<int>(m - d.modes.data());
  }
  int of(const char* rec) const {
    if (p_.width == 1) return byByte_[static_cast<unsigned char>(rec[p_.at])];
    const ModeEntry* m = d_.modeOf(std::string(bytesAt(rec, p_)));
    return m ? static_cast<int>(m - d_.modes.data()) : -1;
  }

 private:
  const Draw& d_;
  FieldPlace p_;
  std::array<int, 256> byByte_;
};

// A text field against one text: true when it holds exactly that text (a text of another width
// never matches). Up to eight bytes are compared in one word read within the record of `length`
// bytes: the word from the field's first byte, or, near the record's end, the word ending with
// the field's last byte.
class FieldText {
 public:
  FieldText(const FieldPlace& p, const std::string& text, size_t length) : p_(p), text_(text) {
    if (text.size() != p.width) {
      word_ = true;  // a mask that keeps nothing never meets the 1 wanted
      want_ = 1;
    } else if (p.width <= 8 && (p.at + 8 <= length || p.at + p.width >= 8)) {
      word_ = true;
      size_t in = 0;  // where the field's bytes lie in the word
      if (p.at + 8 > length) {
        in = 8 - p.width;
        wordAt_ = p.at + p.width - 8;
      } else {
        wordAt_ = p.at;
      }
      auto* want = reinterpret_cast<unsigned char*>(&want_);
      auto* mask = reinterpret_cast<unsigned char*>(&mask_);
      std::memcpy(want + in, text.data(), text.size());
      std::memset(mask + in, 0xFF, p.width);  // the field's bytes, wherever the word holds them
    }
  }
  bool in(const char* rec) const {
    if (!word_) return holds(rec, p_, text_);
    uint64_t v;
    std::memcpy(&v, rec + wordAt_, 8);
    return (v & mask_) == want_;
  }

 private:
  FieldPlace p_;
  std::string text_;
  bool word_ = false;
  size_t wordAt_ = 0;
  uint64_t want_ = 0, mask_ = 0;
};

// The parts a scan of `a` reads its records in: `wanted`, or with 0 a few for each of the threads
// their number calls for, so that the threads share them out evenly however fast each runs; one
// for an exclusive open, never more than the records.
unsigned partsOf(rt::WorkArea& a, unsigned wanted) {
  constexpr unsigned kPartsPerThread = 4;
  rt::dbf::Table& table = a.tableForReads();
  const uint32_t count = a.recCount();
  unsigned parts = wanted ? wanted : rt::dbf::scanParts(count, table.recordLength());
  if (!wanted && parts > 1) parts *= kPartsPerThread;
  if (table.exclusive()) parts = 1;
  return std::max(1u, std::min(parts, std::max(count, 1u)));
}

// Every record of `a`, deleted ones too, read in runs in `parts` (partsOf()) contiguous parts at
// once, part 0 the first records (rt::dbf::readInParts, through `buffers`): each(part, bytes, n,
// recno of the first), the runs of one part in record order on one thread.
template <class F>
void eachRun(rt::WorkArea& a, unsigned parts, std::vector<std::string>& buffers, F&& each) {
  rt::dbf::Table& table = a.tableForReads();
  const uint32_t count = a.recCount();
  // where the next run of each part starts: the part's first record, as readInParts splits them
  std::vector<uint32_t> next(parts);
  for (unsigned p = 0; p < parts; ++p) next[p] = 1 + static_cast<uint32_t>(static_cast<uint64_t>(count) * p / parts);
  rt::dbf::readInParts(table, count, parts, buffers, [&](unsigned p, const char* run, uint32_t n) {
    const uint32_t first = next[p];
    next[p] += n;
    each(p, run, n, first);
  });
}

// The tickets of the draw date in the order of the walk, and the places in it of each serial.
class Tickets {
 public:
  struct Ticket {
    double serial = 0;
    char time[6];  // hh:mm, then "A" or "P"
  };

  void reserve(size_t tickets) { list_.reserve(tickets); }
  // The next ticket of the walk; one with the serial of the ticket before is that ticket again.
  void add(double serial, std::string_view hora) {
    if (list_.empty()) {
      least_ = most_ = serial;
    } else {
      const double last = list_.back().serial;
      if (last == serial) return;
      inRun_ = inRun_ && serial == last + 1;
      least_ = std::min(least_, serial);
      most_ = std::max(most_, serial);
    }
    // a whole number below 1e15, told without a call of floor()
    allWhole_ = allWhole_ && std::fabs(serial) < 1e15 && serial == static_cast<double>(static_cast<int64_t>(serial));
    Ticket& t = list_.emplace_back();
    t.serial = serial;
    cut_ = std::min<size_t>(hora.size(), 5);
    std::memcpy(t.time, hora.data(), cut_);
    t.time[5] = hora.size() > 8 ? hora[8] : ' ';
  }
  // The tickets of `after` added after these, as add() adds them.
  void join(const Tickets& after) {
    if (after.list_.empty()) return;
    cut_ = after.cut_;
    // add() kept no ticket right after itself within `after`: only its first may be the last here
    auto from = after.list_.begin();
    if (list_.empty()) {
      least_ = after.least_;
      most_ = after.most_;
      inRun_ = after.inRun_;
      allWhole_ = after.allWhole_;
    } else {
      const double last = list_.back().serial;
      const bool again = from->serial == last;
      inRun_ = inRun_ && after.inRun_ && (again || from->serial == last + 1);
      least_ = std::min(least_, after.least_);
      most_ = std::max(most_, after.most_);
      allWhole_ = allWhole_ && after.allWhole_;
      if (again) ++from;
    }
    list_.insert(list_.end(), from, after.list_.end());
  }
  // The time as the list takes it: the first five characters of the hour, and its ninth (put
  // together in `room` when the hour is shorter).
  std::string_view time(const Ticket& t, std::array<char, 6>& room) const {
    if (cut_ == 5) return {t.time, 6};
    std::memcpy(room.data(), t.time, cut_);
    room[cut_] = t.time[5];
    return {room.data(), cut_ + 1};
  }
  size_t size() const { return list_.size(); }
  const Ticket& operator[](size_t i) const { return list_[i]; }
  void prefetch(int32_t i) const { __builtin_prefetch(&list_[static_cast<size_t>(i)]); }

  // Makes the serials searchable, once every ticket is added.
  void index() {
    next_.clear();
    const double lo = least_, hi = most_;
    dense_ = allWhole_ && !list_.empty() && hi - lo <= 4.0 * static_cast<double>(list_.size()) + 4096;
    lo_ = lo;
    loWhole_ = dense_ ? static_cast<int64_t>(lo) : 0;
    run_ = dense_ && inRun_;
    heads_.clear();
    if (run_) return;  // a serial's place is its distance from the first: nothing to build
    if (dense_) heads_.assign(static_cast<size_t>(hi - lo) + 1, -1);
    for (size_t i = list_.size(); i-- > 0;) {
      int32_t& head = dense_ ? heads_[static_cast<size_t>(list_[i].serial - lo_)]
                             : sparse_.try_emplace(list_[i].serial, -1).first->second;
      // the places after each are kept from the first serial met again on
      if (head >= 0 && next_.empty()) next_.assign(list_.size(), -1);
      if (!next_.empty()) next_[i] = head;
      head = static_cast<int32_t>(i);
    }
  }
  // The first place in the walk of the ticket with this serial; -1 when there is none.
  int32_t first(double serial) const {
    if (dense_) {
      const double at = serial - lo_;
      if (!(at >= 0 && at < static_cast<double>(run_ ? list_.size() : heads_.size()))) return -1;
      const auto slot = static_cast<size_t>(at);
      if (static_cast<double>(slot) != at) return -1;
      return run_ ? static_cast<int32_t>(slot) : heads_[slot];
    }
    auto it = sparse_.find(serial);
    return it == sparse_.end() ? -1 : it->second;
  }
  // The same for a whole serial (wholeAt()).
  int32_t first(int64_t serial) const {
    if (!dense_) return first(static_cast<double>(serial));
    const uint64_t at = static_cast<uint64_t>(serial - loWhole_);
    if (run_) return at < list_.size() ? static_cast<int32_t>(at) : -1;
    return at < heads_.size() ? heads_[at] : -1;
  }
  // The next place of the same serial after `at` (a serial met again later in the walk); -1 when none.
  int32_t next(int32_t at) const { return next_.empty() ? -1 : next_[static_cast<size_t>(at)]; }

 private:
  std::vector<Ticket> list_;
  // what index() needs, kept by add() and join(): the least and the greatest serial, whether each
  // is the one after the serial before (as tickets are mostly sold) and whether all are whole
  double least_ = 0, most_ = -1;
  bool inRun_ = true, allWhole_ = true;
  size_t cut_ = 5;  // the characters of the hour taken (its field's width, at most five)
  std::vector<int32_t> next_;  // empty while no serial is met twice
  bool dense_ = false;
  bool run_ = false;  // dense, and the places follow the serials one by one (no heads)
  double lo_ = 0;
  int64_t loWhole_ = 0;
  std::vector<int32_t> heads_;
  std::unordered_map<double, int32_t> sparse_;
};

// A prize the test of a tested number finds: its place and the payout and unit that price it.
struct PrizeKind {
  int place = 0;
  double payout = 0;
  double unit = 0;
};

// What each tested number wins in each mode of the draw, worked out once per number and mode: the
// prizes in the order the test tries them (the places, then the upward and the downward
// approximations).
class WinTable {
 public:
  WinTable(const Draw& d, const Candidates& c) : d_(d), c_(c), direct_(d.modes.size()), seen_(d.modes.size()) {}

  // The prizes of `tested` in mode `mode` (its place in the draw's modes), by number (see at());
  // -1 when it wins nothing.
  int32_t of(size_t mode, std::string_view tested) {
    // A number of three digits or blanks has its slot; any other text is looked up by itself.
    if (tested.size() == 3) {
      const int a = slotOf(tested[0]), b = slotOf(tested[1]), c = slotOf(tested[2]);
      if ((a | b | c) >= 0) {
        std::vector<int32_t>& direct = direct_[mode];
        if (direct.empty()) direct.assign(11 * 11 * 11, kUnknown);
        int32_t& at = direct[static_cast<size_t>(a * 121 + b * 11 + c)];
        if (at == kUnknown) at = work(d_.modes[mode], std::string(tested));
        return at;
      }
    }
    std::unordered_map<std::string, int32_t>& seen = seen_[mode];
    const std::string text(tested);
    auto it = seen.find(text);
    if (it == seen.end()) it = seen.emplace(text, work(d_.modes[mode], text)).first;
    return it->second;
  }
  const std::vector<PrizeKind>& at(size_t outcome) const { return outcomes_[outcome]; }

 private:
  static constexpr int32_t kUnknown = -2;
  // A digit's slot of a tested number (a blank 10); -1 for any other character.
  static int slotOf(char c) { return c >= '0' && c <= '9' ? c - '0' : c == ' ' ? 10 : -1; }

  int32_t work(const ModeEntry& m, const std::string& tested) {
    std::vector<PrizeKind> won;
    const std::string digits = testedDigits(tested, m.digits);
    for (const Try& t : c_.tries[static_cast<size_t>(&m - d_.modes.data())])
      if (candidateWins(t.text, digits, m.digits)) won.push_back({t.place, t.payout, t.unit});
    if (won.empty()) return -1;
    outcomes_.push_back(std::move(won));
    return static_cast<int32_t>(outcomes_.size() - 1);
  }

  const Draw& d_;
  const Candidates& c_;
  std::vector<std::vector<int32_t>> direct_;
  std::vector<std::unordered_map<std::string, int32_t>> seen_;
  std::vector<std::vector<PrizeKind>> outcomes_;
};

// A winning pass the scan found: where the walk meets it, and what the list and the records take.
struct Hit {
  int32_t ticket = 0;  // the ticket's place in the walk
  uint32_t line = 0;   // the line's record
  int pass = 0;        // the pass over the line (the digit of a run line)
  uint32_t mode = 0;   // the line's mode (its place in the draw's modes)
  int32_t won = 0;     // what it wins (WinTable::at of its part's table)
  unsigned part = 0;   // the part of the scan that found it
  int64_t stake = 0;
  int number = 0;      // the tested number's value
  uint32_t texts = 0;  // where the tested number and then VENDEDOR as stored lie in its part's texts
  uint16_t testedLength = 0, sellerLength = 0;
};

// What one part of the scan of the lines gathers: its own table of what numbers win, the winning
// passes it found in record order with their texts, the stakes it counted and whether it met any
// line of the date. Each on cache lines of its own: the parts write theirs at once.
struct alignas(64) LinePart {
  LinePart(const Draw& d, const Candidates& c) : wins(d, c) {}
  WinTable wins;
  std::vector<Hit> hits;
  std::string texts;
  std::string tested;  // a run line's number with its digit in place of "*"
  int64_t stakes = 0;
  bool anyPass = false;
};

class Scan {
 public:
  Scan(shell::Session& s, const Draw& d, unsigned parts, bool rerun)
      : s_(s), d_(d), rerun_(rerun), list_(s, d), cand_(candidatesOf(s, d)), parts_(parts),
        serials_(s.t.areas().area(area::SERIALES)), lines_(s.t.areas().area(area::DETASERI)),
        prizes_(s.t.areas().area(area::GANADORE)), totals_(s.t.areas().area(area::TOTALES)),
        terminals_(s.t.areas().area(area::TOTALCAJ)), received_(s.t.areas().area(area::MTOTALES)),
        plan_(s), today_(s.t.clock().today()) {}

  KeptPaid run() {
    // the scan's threads woken now, so that they are running by the time the scan starts
    if (parts_ != 1) rt::dbf::readyParts(partsOf(lines_, parts_));
    // The totals records are read for the plan and written with it under their gates, so that no
    // other terminal appends the same key meanwhile; what a stop left on the tables is finished
    // first (a computation, a payment, a cancellation, a ticket's store).
    store::GateLock dayGate(totals_.path(), store::Gate::DayTotals);
    store::GateLock terminalGate(terminals_.path(), store::Gate::TerminalTotals);
    if (!dayGate.held() || !terminalGate.held()) {
      KeptPaid refused;
      refused.outcome = Computed::GatesRefused;
      return refused;
    }
    if (!store::finishHotJournals(s_, kComputationTables)) {
      KeptPaid refused;
      refused.outcome = Computed::NotWritten;
      refused.failure = EIO;
      return refused;
    }
    paid_.emplace(prizes_, d_);
    // A re-run takes the earlier results away in the same write as the new ones.
    if (rerun_) planReset(plan_, s_, d_);
    planWinningNumbers(plan_, s_.t.areas().area(area::NGANADOR), d_);
    list_.open();
    readTickets();
    readLines();
    // mostly in that order already: the lines of a day come in the order of their tickets
    auto walkOrder = [](const Hit& a, const Hit& b) {
      if (a.ticket != b.ticket) return a.ticket < b.ticket;
      return a.line != b.line ? a.line < b.line : a.pass < b.pass;
    };
    if (!std::is_sorted(hits_.begin(), hits_.end(), walkOrder)) std::sort(hits_.begin(), hits_.end(), walkOrder);
    PrizeRecords records(prizes_, d_.date, today_, d_.lottery, d_.sign);
    PrizeTotals totals;
    list_.expect(hits_.size());
    // the tickets of the passes a few ahead fetched meanwhile: few tickets win, so that a winning
    // one is seldom in the cache
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < hits_.size(); ++i) {
      if (i + kAhead < hits_.size()) tickets_.prefetch(hits_[i + kAhead].ticket);
      winningPass(hits_[i], records, totals);
    }
    list_.counted(static_cast<long>(tickets_.size()), stakes_, anyPass_);
    s_.t.refresh();
    totals.plan(plan_, totals_, terminals_, received_, d_.date, d_.lottery, d_.sign);
    // An empty first place blocks nothing.
    if (d_.blocked)
      if (const std::optional<int> first = fieldValue(d_.fields[0]))
        planBlock(plan_, s_.t.areas().area(area::BLOQUEO), d_.lottery, *first, today_);
    // The winning numbers, every prize and total and the block record written as one journalled write.
    const bool written = plan_.run(computationJournal(s_), {"SORTEO " + d_.date.dmy() + " " + d_.lottery});
    s_.t.areas().commitAll();
    list_.close();
    KeptPaid out = paid_->result();
    if (!written) {
      out.outcome = Computed::NotWritten;
      out.failure = plan_.failure();
    }
    return out;
  }

 private:
  // The tickets of the draw date, in the order of the walk: read in parts at once, each part's
  // tickets then joined in part order.
  void readTickets() {
    const FieldPlace serial = placeOf(serials_, "SERIAL"), hora = placeOf(serials_, "HORA");
    const size_t length = serials_.recordBytes().size();
    const FieldText ofDay(placeOf(serials_, "FECHA"), d_.date.ymdText(), length);
    const unsigned parts = partsOf(serials_, parts_);
    std::vector<Tickets> gathered(parts);
    // the first part gathers the others' tickets after its own
    const uint32_t each = serials_.recCount() / parts + 1;
    gathered[0].reserve(serials_.recCount());
    for (unsigned p = 1; p < parts; ++p) gathered[p].reserve(each);
    eachRun(serials_, parts, buffers_, [&](unsigned at, const char* run, uint32_t n, uint32_t) {
      Tickets& part = gathered[at];
      for (const char* r = run; r < run + n * length; r += length)
        if (r[0] != '*' && ofDay.in(r)) {
          int64_t whole = 0;
          part.add(wholeAt(r, serial, whole) ? static_cast<double>(whole) : numberAt(r, serial), bytesAt(r, hora));
        }
    });
    tickets_ = std::move(gathered[0]);
    for (unsigned p = 1; p < parts; ++p) tickets_.join(gathered[p]);
    tickets_.index();
  }

  // Every line of those tickets: the stakes of the lottery's lines counted, the lines of its sign
  // tested (a line with "*" once per digit), the winning passes kept. The table is read in a few
  // contiguous parts at once (one for an exclusive open), each gathering its own; the parts'
  // passes are then joined in part order, which is record order.
  void readLines() {
    const size_t length = lines_.recordBytes().size();
    const LineFields f(lines_, d_, length);
    const unsigned parts = partsOf(lines_, parts_);
    std::vector<LinePart> gathered;
    gathered.reserve(parts);
    for (unsigned p = 0; p < parts; ++p) gathered.emplace_back(d_, cand_);
    eachRun(lines_, parts, buffers_, [&](unsigned at, const char* run, uint32_t n, uint32_t first) {
      LinePart& part = gathered[at];
      for (uint32_t k = 0; k < n; ++k) {
        const char* r = run + k * length;
        if (r[0] == '*') continue;
        if (f.lottery.in(r)) {
          readLine(part, at, f, r, first + k);
        } else if (!part.anyPass) {
          // Only whether any line was met at all: it shows the counters.
          part.anyPass = ticketOf(r, f.serial) >= 0;
        }
      }
    });
    size_t hits = 0;
    for (const LinePart& part : gathered) hits += part.hits.size();
    hits_.reserve(hits);
    for (LinePart& part : gathered) {
      hits_.insert(hits_.end(), std::make_move_iterator(part.hits.begin()), std::make_move_iterator(part.hits.end()));
      part.hits = {};
      stakes_ += part.stakes;
      anyPass_ = anyPass_ || part.anyPass;
    }
    lineParts_ = std::move(gathered);
  }

  // Where the scan finds what it reads of a line.
  struct LineFields {
    LineFields(rt::WorkArea& lines, const Draw& d, size_t length)
        : serial(placeOf(lines, "SERIAL")), number(placeOf(lines, "NUMERO")), seller(placeOf(lines, "VENDEDOR")),
          lottery(placeOf(lines, "LOTERIA"), d.lottery, length), sign(placeOf(lines, "SIGNO"), d.sign, length),
          modes(d, placeOf(lines, "TIPO")),
          stakes(lines.fieldDef(lines.fieldIndex("BOLIVARES")), placeOf(lines, "BOLIVARES").at) {}
    FieldPlace serial, number, seller;
    FieldText lottery, sign;
    ModeBytes modes;
    rt::dbf::CentsField stakes;
  };

  // The first place in the walk of the ticket of a line; -1 when it is none of the date's.
  int32_t ticketOf(const char* r, const FieldPlace& serial) const {
    int64_t whole = 0;
    return wholeAt(r, serial, whole) ? tickets_.first(whole) : tickets_.first(numberAt(r, serial));
  }

  // A line of the draw's lottery, read by part `at` into `part`.
  void readLine(LinePart& part, unsigned at, const LineFields& f, const char* r, uint32_t recno) const {
    const int32_t first = ticketOf(r, f.serial);
    if (first < 0) return;
    part.anyPass = true;
    int64_t stake = 0;
    if (!f.stakes.cents(r, stake)) stake = rt::toCents(f.stakes.number(r));
    const bool ofSign = f.sign.in(r);
    const std::string_view numberText = bytesAt(r, f.number);
    bool run = false;
    for (size_t i = 0; ofSign && i < numberText.size(); ++i) run = run || numberText[i] == '*';
    const int passes = run ? 10 : 1;
    for (int32_t t = first; t >= 0; t = tickets_.next(t)) part.stakes += stake * passes;
    if (!ofSign) return;
    const int modeAt = f.modes.of(r);
    if (modeAt < 0) return;  // a mode without game parameters pays nothing
    for (int pass = 0; pass < passes; ++pass) {
      std::string_view text = numberText;
      if (run) {
        part.tested.assign(numberText);
        for (char& c : part.tested)
          if (c == '*') c = static_cast<char>('0' + pass);
        text = part.tested;
      }
      const int32_t won = part.wins.of(static_cast<size_t>(modeAt), text);
      if (won < 0) continue;
      const std::string_view seller = bytesAt(r, f.seller);
      Hit h{0, recno, pass, static_cast<uint32_t>(modeAt), won, at, stake, static_cast<int>(rt::textToNumber(text)),
            static_cast<uint32_t>(part.texts.size()), static_cast<uint16_t>(text.size()),
            static_cast<uint16_t>(seller.size())};
      part.texts.append(text).append(seller);
      for (int32_t t = first; t >= 0; t = tickets_.next(t)) {
        h.ticket = t;
        part.hits.push_back(h);
      }
    }
  }

  // One winning pass in the walk's order: each prize listed, then planned with its totals unless a
  // paid record covers it; the pass's row shown and printed.
  void winningPass(const Hit& h, PrizeRecords& records, PrizeTotals& totals) {
    const Tickets::Ticket& ticket = tickets_[static_cast<size_t>(h.ticket)];
    const ModeEntry& m = d_.modes[h.mode];
    const LinePart& part = lineParts_[h.part];
    const std::string_view tested(part.texts.data() + h.texts, h.testedLength);
    const std::string_view seller(part.texts.data() + h.texts + h.testedLength, h.sellerLength);
    std::array<char, 6> time;
    WinningPass pass;
    pass.serial = ticket.serial;
    pass.tested = tested;
    pass.stakeCents = h.stake;
    pass.seller = seller;
    pass.time = tickets_.time(ticket, time);
    for (const PrizeKind& k : part.wins.at(static_cast<size_t>(h.won))) {
      const int64_t amount = prizeCents(rt::fromCents(h.stake), k.payout, k.unit);
      list_.addPrize(k.place, amount);
      pass.lastPrizeCents = amount;
      // A paid prize stays as it was paid, and the totals already count it.
      if (paid_->take(ticket.serial, m.mode, d_.sign, k.place, h.number, h.stake)) continue;
      Prize& p = prize_;
      p.serial = ticket.serial;
      p.mode = m.mode;
      p.place = k.place;
      p.number = h.number;
      p.stakeCents = h.stake;
      p.amountCents = amount;
      p.seller = seller;
      records.plan(plan_, p);
      totals.add(m.mode, seller, amount);
    }
    list_.winningPass(pass);
  }

  shell::Session& s_;
  const Draw& d_;
  bool rerun_;
  WinnersList list_;
  Candidates cand_;
  unsigned parts_;  // the parts the lines are read in; 0: as many as their size calls for
  rt::WorkArea& serials_;
  rt::WorkArea& lines_;
  rt::WorkArea& prizes_;
  rt::WorkArea& totals_;
  rt::WorkArea& terminals_;
  rt::WorkArea& received_;
  std::optional<PaidCover> paid_;  // read once the journals left on the prizes are finished
  store::WritePlan plan_;
  rt::Date today_;
  std::vector<std::string> buffers_;  // the scans' read buffers, one per thread: the lines read through the tickets' ones
  Tickets tickets_;
  std::vector<LinePart> lineParts_;  // the parts the lines were read in, with their tables of wins
  std::vector<Hit> hits_;
  Prize prize_;  // the prize being planned
  int64_t stakes_ = 0;
  bool anyPass_ = false;
};

}  // namespace

KeptPaid computePrizes(shell::Session& s, const Draw& draw, unsigned parts, bool rerun) {
  return Scan(s, draw, parts, rerun).run();
}

}  // namespace prizes
