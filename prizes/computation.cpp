// The scan over the draw date's tickets. The tickets (SERIALES) and their lines (DETASERI) are
// read in record order, only the records the date's entries of FECHA.NTX span and those the
// entries of the tickets' serials of DETASERI.NTX span (a day's tickets and lines lie together in
// the files, so that the scan costs what the day holds, not the period), and every line is tested
// from its bytes; the winning passes are then put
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

#include "dictionary/keys.h"
#include "prizes/drawrecords.h"
#include "prizes/prizeplan.h"
#include "prizes/rerun.h"
#include "prizes/serialindex.h"
#include "prizes/winnerslist.h"
#include "prizes/wintable.h"
#include "prizes/wintest.h"
#include "runtime/dbf/centsfield.h"
#include "runtime/dbf/field.h"
#include "runtime/dbf/partscan.h"
#include "runtime/dbf/recordview.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "runtime/value/number.h"
#include "runtime/workarea/rangescan.h"
#include "shell/bettexts.h"
#include "shell/session.h"
#include "store/receivedtickets.h"
#include "store/step.h"

namespace prizes {

namespace {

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

// What identifies a prize of a ticket line in its draw, whatever its amount: the ticket, the line
// (mode, sign, the number tested, the stake) and the place won. A line wins at most one prize of a
// place in a pass (the exact number and its approximations differ in their last digits).
std::string prizeIdentity(double serial, const std::string& mode, const std::string& sign, int place, int number,
                          int64_t stakeCents) {
  return rt::expr::NTOS(serial, 8) + mode + sign + std::to_string(place) + "/" + std::to_string(number) + "/" +
         std::to_string(stakeCents);
}

// The paid prize records of the draw (those a re-run kept), summed per prize. A prize this
// computation finds again is owed only what was not paid of it: nothing when the same amount was
// paid, the difference when the corrected prize is larger (a prize paid in parts sums its parts).
// What was paid of a prize that shrank or vanished stays paid.
class PaidCover {
 public:
  PaidCover(rt::WorkArea& prizes, const Draw& d) {
    prizes.seek(rt::Value::text(prizeDrawKey(d.date, d.lottery)));
    for (; !prizes.eof() && prizes.field("FECHA").asDate() == d.date && prizes.field("LOTERIA").asText() == d.lottery;
         prizes.skip()) {
      if (!prizes.field("PAGADO").asLogical()) continue;
      Paid& p = paid_[prizeIdentity(prizes.field("SERIAL").asNumber(), prizes.field("TIPO").asText(),
                                    prizes.field("SIGNO").asText(), static_cast<int>(prizes.field("LUGAR").asNumber()),
                                    static_cast<int>(prizes.field("NUMERO").asNumber()),
                                    rt::toCents(prizes.field("JUGADO_POR").asNumber()))];
      p.cents += rt::toCents(prizes.field("MONTO_PAGA").asNumber());
    }
  }
  // What is still owed of a prize of `cents` found by this computation: all of it when nothing of
  // the same prize was paid, else what the payments leave of it; nothing (no record) when they
  // cover it.
  std::optional<int64_t> owed(double serial, const std::string& mode, const std::string& sign, int place, int number,
                              int64_t stake, int64_t cents) {
    if (paid_.empty()) return cents;
    auto it = paid_.find(prizeIdentity(serial, mode, sign, place, number, stake));
    if (it == paid_.end()) return cents;
    Paid& p = it->second;
    p.found += cents;
    const int64_t covered = std::min(cents, std::max<int64_t>(0, p.cents - p.covered));
    p.covered += covered;
    if (covered == cents) return std::nullopt;
    return cents - covered;
  }
  KeptPaid result() const {
    KeptPaid k;
    for (const auto& [identity, p] : paid_) {
      ++k.paid;
      if (p.found == 0) ++k.notWon;
      else if (p.found < p.cents) ++k.less;
      else if (p.found > p.cents) ++k.more;
    }
    return k;
  }

 private:
  struct Paid {
    int64_t cents = 0;    // paid of the prize
    int64_t found = 0;    // the prize as this computation finds it
    int64_t covered = 0;  // of what it found, what the payments cover
  };
  std::map<std::string, Paid> paid_;
};

using rt::dbf::bytesAt;
using rt::dbf::FieldPlace;
using rt::dbf::FieldText;
using rt::dbf::numberAt;
using rt::dbf::wholeAt;

// Where the field `name` lies in the records of the table of `a`.
FieldPlace placeOf(rt::WorkArea& a, const std::string& name) { return rt::dbf::placeOf(a.tableForReads(), name); }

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

// The parts a scan reads its records in when nothing else is asked: a few for each of the
// threads their number calls for, so that the threads share them out evenly however fast each runs.
constexpr unsigned kPartsPerThread = 4;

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

// The serial of the last line a part of the scan read, as its bytes, with what they gave: the lines
// of a ticket follow one another with the same serial, which is then read once a ticket, not once
// a line (what it gives depends on its bytes alone).
class SerialMemo {
 public:
  // Whether the serial field `p` of `rec` holds the bytes of the last one remembered: a field of 8
  // to 16 bytes compared as two words (its first eight bytes and its last eight).
  bool same(const char* rec, const rt::dbf::FieldPlace& p) const {
    if (width_ == 8 && p.width == 8) {  // the usual serial field: one word
      uint64_t word;
      std::memcpy(&word, rec + p.at, 8);
      return word == headWord_;
    }
    if (width_ != p.width || width_ == 0) return false;
    if (width_ < 8) return std::memcmp(head_.data(), rec + p.at, width_) == 0;
    uint64_t head, tail;
    std::memcpy(&head, rec + p.at, 8);
    std::memcpy(&tail, rec + p.at + width_ - 8, 8);
    return head == headWord_ && tail == tailWord_;
  }
  // The serial field `p` of `rec` remembered (nothing for a field wider than 16 bytes).
  void keep(const char* rec, const rt::dbf::FieldPlace& p) {
    width_ = p.width <= 16 ? p.width : 0;
    if (width_ == 0) return;
    if (width_ < 8) {
      std::memcpy(head_.data(), rec + p.at, width_);
      return;
    }
    std::memcpy(&headWord_, rec + p.at, 8);
    std::memcpy(&tailWord_, rec + p.at + width_ - 8, 8);
  }
  bool whole = false;   // the field a whole number
  int64_t value = 0;    // that number
  int32_t ticket = -1;  // the first place in the walk of its ticket; -1: none of the date's
  bool between = false;  // whole, from the least serial of the date's tickets to the greatest

 private:
  std::array<char, 8> head_{};  // a field shorter than 8 bytes
  uint64_t headWord_ = 0, tailWord_ = 0;
  size_t width_ = 0;  // 0: nothing remembered
};

// The stakes of a part's lines as whole cents, the amounts read last kept with their fields' bytes:
// the lines of a day repeat a few amounts, so that most stakes are a compare of two words, not a
// reading of the text. A field narrower than 8 bytes or wider than 16 is read every time.
class StakeMemo {
 public:
  int64_t cents(const char* rec, const FieldPlace& p, const rt::dbf::CentsField& field) {
    if (p.width < 8 || p.width > 16) return read(rec, field);
    uint64_t head, tail;  // the field's first eight bytes and its last eight: all of them
    std::memcpy(&head, rec + p.at, 8);
    std::memcpy(&tail, rec + p.at + p.width - 8, 8);
    Kept& k = kept_[static_cast<size_t>((tail * 0x9E3779B97F4A7C15ull) >> 60)];
    if (k.known && k.head == head && k.tail == tail) return k.cents;
    k = {head, tail, read(rec, field), true};
    return k.cents;
  }

 private:
  static int64_t read(const char* rec, const rt::dbf::CentsField& field) {
    int64_t cents = 0;
    if (!field.cents(rec, cents)) cents = rt::toCents(field.number(rec));
    return cents;
  }
  struct Kept {
    uint64_t head = 0, tail = 0;
    int64_t cents = 0;
    bool known = false;
  };
  std::array<Kept, 16> kept_{};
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
  SerialMemo serial;   // the serial of the last line read
  StakeMemo stake;     // the stakes' amounts read last
  int64_t stakes = 0;
  bool anyPass = false;
};

class Scan {
 public:
  Scan(shell::Session& s, const Draw& d, unsigned parts, bool rerun)
      : s_(s), d_(d), rerun_(rerun), list_(s, d), parts_(parts),
        serials_(s.t.areas().area(area::SERIALES)), lines_(s.t.areas().area(area::DETASERI)),
        prizes_(s.t.areas().area(area::GANADORE)), totals_(s.t.areas().area(area::TOTALES)),
        terminals_(s.t.areas().area(area::TOTALCAJ)), received_(s.t.areas().area(area::MTOTALES)),
        plan_(s), today_(s.t.clock().today()), buffers_(s.t.areas().scanBuffers()) {}

  KeptPaid run() {
    // the scan's threads started now, so that they are there by the time the scan starts: as
    // many as the lines of the date call for, not the whole table (a long period's day is small)
    if (parts_ != 1) rt::dbf::readyParts(rt::partsOf(lines_, likelyLines(), parts_, kPartsPerThread));
    // The totals records are read for the plan and written with it under their gates, so that no
    // other terminal appends the same key meanwhile; what a stop left on the tables is finished
    // first (a computation, a payment, a cancellation, a ticket's store, the day totals).
    store::Step step(s_, kComputationStep);
    if (!step.ready()) {
      KeptPaid refused;
      refused.outcome = step.gatesHeld() ? Computed::Stuck : Computed::GatesRefused;
      refused.stuck = step.stuck();
      return refused;
    }
    cand_ = candidatesOf(s_, d_);
    paid_.emplace(prizes_, d_);
    try {
      return planAndWrite();
    } catch (const TooWide& w) {
      // Nothing of the plan is written; the list, when open, stays as far as it got.
      KeptPaid refused;
      refused.outcome = Computed::TooWide;
      refused.tooWide = w.what;
      refused.tooWideIn = w.table;
      return refused;
    }
  }

 private:
  // Under the gates: the draw's records planned, the list shown, the plan written.
  KeptPaid planAndWrite() {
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
    // Read after the lines: a receipt's ticket is named by its journal from before its lines are
    // written until the register names it.
    receivedTickets_.emplace(s_.t.names());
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
    // The winning numbers, every prize and total and the block record written as one journalled
    // write: whole once its journal is on disk, the records written in place at once and their
    // files made durable later (store::settleWritten), off the user's wait.
    store::WritePlan::Options options;
    options.durableLater = true;
    const bool written =
        plan_.run(computationJournal(s_), {"SORTEO " + d_.date.dmy() + " " + d_.lottery}, options);
    list_.close();
    KeptPaid out = paid_->result();
    if (!written) {
      out.outcome = Computed::NotWritten;
      out.failure = plan_.failure();
    }
    return out;
  }

  // The lines the scan will likely read, before the gates are taken: the records of the date's
  // tickets (FECHA.NTX) times the lines a ticket has on average. Only the threads started ahead
  // go by it; readLines() finds the records it reads under the gates.
  rt::ScanRange likelyLines() {
    const uint32_t tickets = serials_.recCount(), lines = lines_.recCount();
    if (tickets == 0) return {1, 0, std::nullopt};
    const rt::ScanRange day =
        rt::spanOfKeys(serials_, "FECHA", dictionary::dateKey(d_.date), dictionary::dateKey(d_.date));
    const uint64_t likely = static_cast<uint64_t>(day.count) * lines / tickets;
    return {1, static_cast<uint32_t>(std::min<uint64_t>(likely, lines)), std::nullopt};
  }

  // The tickets of the draw date, in the order of the walk: read in parts at once, each part's
  // tickets put in a stretch of the list of their own, the stretches then closed up in part order
  // (nothing gathered apart and copied again). Only the records the date's entries of FECHA.NTX span are
  // read, every record when the index cannot tell.
  void readTickets() {
    const FieldPlace serial = placeOf(serials_, "SERIAL"), hora = placeOf(serials_, "HORA");
    const size_t length = serials_.recordBytes().size();
    const FieldText ofDay(placeOf(serials_, "FECHA"), d_.date.ymdText(), length);
    ticketRecords_ = rt::spanOfKeys(serials_, "FECHA", dictionary::dateKey(d_.date), dictionary::dateKey(d_.date));
    const unsigned parts = rt::partsOf(serials_, ticketRecords_, parts_, kPartsPerThread);
    // a place in the list for each record of a part, the parts cut as rt::readRange() cuts them
    std::vector<size_t> starts(parts + 1);
    for (unsigned p = 0; p <= parts; ++p)
      starts[p] = static_cast<size_t>(static_cast<uint64_t>(ticketRecords_.count) * p / parts);
    Tickets::Parts gathered(tickets_, std::move(starts));
    rt::readRange(serials_, ticketRecords_, parts, buffers_, [&](unsigned at, const char* run, uint32_t n, uint32_t) {
      // what every record is read by held here, out of reach of the writes of the tickets' bytes
      const FieldPlace serialAt = serial, horaAt = hora;
      const FieldText day = ofDay;
      Tickets::Parts::Run adding(gathered, at);
      for (const char* r = run; r < run + n * length; r += length)
        if (r[0] != '*' && day.in(r)) {
          int64_t whole = 0;
          const double value = wholeAt(r, serialAt, whole) ? static_cast<double>(whole) : numberAt(r, serialAt);
          if (!adding.add(value, bytesAt(r, horaAt))) throw rt::Error(rt::texts::kRead, serials_.path());
        }
    });
    gathered.close();
    tickets_.index();
  }

  // The records of the lines that may be of the date's tickets: none without a ticket; every
  // record when the tickets are a large part of their table (their lines then are too) or their
  // serials are not whole; else the stretch of the file the lines of the tickets' serials would
  // take were the lines in serial order (lines are appended ticket after ticket), sought from as
  // far into the lines as the date's tickets lie into theirs (`guess` set), which a pass must show
  // to hold every entry of those serials in DETASERI.NTX (every line of those serials is then in
  // it), else it reads every record again (readLines()).
  rt::ScanRange lineRecords(const FieldPlace& serial, bool& guess) {
    guess = false;
    if (tickets_.size() == 0) return {1, 0, std::nullopt};
    const uint64_t tickets = serials_.recCount();
    if (static_cast<uint64_t>(ticketRecords_.count) * 3 >= tickets) return rt::wholeTable(lines_);
    const double least = tickets_.least(), most = tickets_.most();
    if (!(least >= 0 && most < 1e15) || least != std::floor(least) || most != std::floor(most))
      return rt::wholeTable(lines_);
    const int64_t lo = static_cast<int64_t>(least), hi = static_cast<int64_t>(most);
    // the stretch sought from as far into the lines as the date's tickets lie into theirs
    const uint64_t lines = lines_.recCount();
    const rt::ScanRange near{static_cast<uint32_t>(1 + (ticketRecords_.first - 1) * lines / tickets),
                             static_cast<uint32_t>(ticketRecords_.count * lines / tickets), std::nullopt};
    const std::optional<rt::ScanRange> stretch = rt::orderedGuess(lines_, near, [&](const char* r) {
      int64_t v = 0;
      if (!wholeAt(r, serial, v)) return -1;
      return v < lo ? -1 : v > hi ? 1 : 0;
    });
    guess = stretch.has_value();
    return stretch ? *stretch : rt::wholeTable(lines_);
  }

  // Every line of those tickets: the stakes of the lottery's lines counted, the lines of its sign
  // tested (a line with "*" once per digit), the winning passes kept. The lines' records
  // (lineRecords()) are read in a few contiguous parts at once (one for an exclusive open), each
  // gathering its own; the parts' passes are then joined in part order, which is record order. A
  // stretch guessed is read while the entries of the tickets' serials are counted in DETASERI.NTX
  // (every record read again when the index cannot count or the pass met fewer or more).
  void readLines() {
    const size_t length = lines_.recordBytes().size();
    const LineFields f(lines_, d_, length);
    const int64_t lo = static_cast<int64_t>(tickets_.least()), hi = static_cast<int64_t>(tickets_.most());
    std::vector<LinePart> gathered;
    bool guess = false;
    const rt::ScanRange records = lineRecords(f.serial, guess);
    bool counting = guess;
    auto parts = [&](const rt::ScanRange& r) { return rt::partsOf(lines_, r, parts_, kPartsPerThread); };
    auto begin = [&](unsigned parts, const rt::ScanRange&) {
      gathered.clear();
      gathered.reserve(parts);
      for (unsigned p = 0; p < parts; ++p) gathered.emplace_back(d_, cand_);
    };
    auto each = [&](unsigned at, const char* run, uint32_t n, uint32_t first) {
      LinePart& part = gathered[at];
      SerialMemo& serial = part.serial;
      uint64_t met = 0;
      const size_t step = length;  // held here: the part's writes might reach what the closure holds
      const bool count = counting;
      const char* r = run;
      for (uint32_t k = 0; k < n; ++k, r += step) {
        if (!serial.same(r, f.serial)) {
          serial.keep(r, f.serial);
          serial.whole = wholeAt(r, f.serial, serial.value);
          serial.ticket = ticketOf(r, f.serial, serial.whole, serial.value);
          serial.between = serial.whole && serial.value >= lo && serial.value <= hi;
        }
        if (count && serial.between) ++met;
        if (r[0] == '*') continue;
        if (f.lottery.in(r)) {
          readLine(part, at, f, r, first + k, serial.ticket);
        } else if (!part.anyPass) {
          // Only whether any line was met at all: it shows the counters.
          part.anyPass = serial.ticket >= 0;
        }
      }
      return met;
    };
    if (guess) {
      rt::scanCountedMeanwhile(
          lines_, records,
          [&] {
            return lines_.keyCount("DETASERI", dictionary::serialKey(tickets_.least()),
                                   dictionary::serialKey(tickets_.most()));
          },
          [&] {
            counting = false;
            return rt::wholeTable(lines_);
          },
          parts, buffers_, begin, each);
    } else {
      rt::scanChecked(lines_, records, parts, buffers_, begin, each);
    }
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
          stake(placeOf(lines, "BOLIVARES")), lottery(placeOf(lines, "LOTERIA"), d.lottery, length),
          sign(placeOf(lines, "SIGNO"), d.sign, length), modes(d, placeOf(lines, "TIPO")),
          stakes(rt::dbf::fieldOf(lines.tableForReads(), "BOLIVARES"), stake.at) {}
    FieldPlace serial, number, seller, stake;
    FieldText lottery, sign;
    ModeBytes modes;
    rt::dbf::CentsField stakes;
  };

  // The first place in the walk of the ticket of a line; -1 when it is none of the date's.
  // `whole`: whether wholeAt() read its serial, as `value`.
  int32_t ticketOf(const char* r, const FieldPlace& serial, bool whole, int64_t value) const {
    return whole ? tickets_.first(value) : tickets_.first(numberAt(r, serial));
  }

  // A line of the draw's lottery, read by part `at` into `part`; `first`: ticketOf() its serial.
  void readLine(LinePart& part, unsigned at, const LineFields& f, const char* r, uint32_t recno, int32_t first) const {
    if (first < 0) return;
    part.anyPass = true;
    const int64_t stake = part.stake.cents(r, f.stake, f.stakes);
    const bool ofSign = f.sign.in(r);
    const std::string_view numberText = bytesAt(r, f.number);
    const int passes = ofSign ? shell::timesCounted(numberText) : 1;
    const bool run = passes > 1;
    for (int32_t t = first; t >= 0; t = tickets_.next(t)) part.stakes += stake * passes;
    if (!ofSign) return;
    const int modeAt = f.modes.of(r);
    if (modeAt < 0) return;  // a mode without game parameters pays nothing
    for (int pass = 0; pass < passes; ++pass) {
      std::string_view text = numberText;
      if (run) {
        part.tested = shell::runWith(numberText, pass);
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
      const int64_t amount = prizeAmount(rt::Money::ofCents(h.stake), k.payout, k.unit).cents();
      list_.addPrize(k.place, amount);
      pass.lastPrizeCents = amount;
      // A paid prize stays as it was paid, and the totals already count it: only what is owed
      // beyond it is recorded.
      const std::optional<int64_t> owed = paid_->owed(ticket.serial, m.mode, d_.sign, k.place, h.number, h.stake, amount);
      if (!owed) continue;
      Prize& p = prize_;
      p.serial = ticket.serial;
      p.mode = m.mode;
      p.place = k.place;
      p.number = h.number;
      p.stakeCents = h.stake;
      p.amountCents = *owed;
      p.seller = seller;
      records.plan(plan_, p);
      totals.add(m.mode, seller, *owed, !receivedTickets_->has(ticket.serial));
    }
    list_.winningPass(pass);
  }

  shell::Session& s_;
  const Draw& d_;
  bool rerun_;
  WinnersList list_;
  Candidates cand_;  // read once the journals left on the block records are finished
  unsigned parts_;  // the parts the lines are read in; 0: as many as their size calls for
  rt::WorkArea& serials_;
  rt::WorkArea& lines_;
  rt::WorkArea& prizes_;
  rt::WorkArea& totals_;
  rt::WorkArea& terminals_;
  rt::WorkArea& received_;
  std::optional<PaidCover> paid_;  // read once the journals left on the prizes are finished
  std::optional<store::ReceivedTickets> receivedTickets_;  // the tickets received from other agencies
  store::WritePlan plan_;
  rt::Date today_;
  // the scans' read buffers, one per thread, kept by the work areas from one computation to the
  // next: the lines read through the tickets' ones
  std::vector<std::string>& buffers_;
  rt::ScanRange ticketRecords_;  // the records of the tickets read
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
