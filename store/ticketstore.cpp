// Storing a ticket: the whole store under the sold-amount gate, with a journal that lets a stopped
// terminal, or a machine that lost power, finish the ticket at its next start-up. No screen of its
// own: the sales window's F2 and F8 (sales/ticketsave.cpp) and the receipt of a transfer file store
// through it.
//
// Write order (both paths; steps 1 and 6 are the sales window's):
//  1. under the sold-amount gate (NUM_JUGA), the final limit check of every bet, the ticket's own
//     earlier bets counting as sold; a refusal or cut releases the gate and stores nothing;
//  2. under the serial gate (SERIALES), the serial above every serial stored (the table's last
//     records are read, not only the index), then the plan: every step of the store with what
//     its record holds before it (R the SERIALES count; per bet L the DETASERI count, T the
//     ACUM_JUEGO of its TIPOLOTE record, per covered number S the NUM_JUGA amount or A the
//     NUM_JUGA count before a new record; the ticket's earlier steps counted in);
//  3. the disk space of every record the store appends and of the index pages their keys may
//     add, set aside (a full disk stops the store here, nothing written, and F2 says so);
//     the journal: its first line (serial, date, the machine's boot, time), the bets (ticket
//     path) or the receipt's subject lines, and the plan, in one write, synced before any table
//     is written;
//  4. the SERIALES record, the serial gate released; per bet its DETASERI line, its TIPOLOTE
//     counters, the NUM_JUGA amount of every number it covers, in plan order, each step's end
//     marked in the journal (not synced); the keys of the lines and of new NUM_JUGA records
//     reach each index in one write after the last bet (other terminals see them together);
//  5. every table the ticket wrote and its index files forced to disk once each, the journal
//     marked complete (synced), the work table emptied, the journal cleared (its head overwritten,
//     not synced: the file stays for the next store), the sold-amount gate released;
//  6. F2 only: the ticket printed. A printer that fails leaves the ticket stored and unprinted.
// What a stop leaves behind:
//  - before the journal is on disk: nothing of the ticket (a journal whose first write is torn
//    is void: no serial used);
//  - from then on until step 5: a journal naming the serial and every step. Start-up finds it
//    and, under the sold-amount gate, finishes the ticket step by step: a step whose write is
//    found done is skipped, any other is written (the ticket record too, unless another ticket
//    has taken its serial since: the ticket is then void). In the same boot the end marks are
//    trusted: the steps after the last mark are written as a store writes them. Blank or zero-filled records left by an append
//    whose write never came are marked deleted, and the index keys of the ticket's records are
//    put right. When the journal was written under another boot of the machine (a power cut: what
//    was only in the page cache is lost), the index files of the tables a store writes are built
//    again from their tables first. So every ticket is whole or absent, and no ticket is printed
//    before it is whole.
#include "store/ticketstore.h"

#include <cstdint>
#include <map>
#include <optional>

#include "dictionary/codes.h"
#include "dictionary/keys.h"
#include "runtime/fs/bootid.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "runtime/workarea/heldchanges.h"
#include "runtime/workarea/order.h"
#include "shell/bettexts.h"
#include "shell/salesareas.h"
#include "shell/session.h"
#include "shell/waitred.h"
#include "store/gatelock.h"
#include "store/storejournal.h"

namespace store {

namespace {

namespace area = shell::salesarea;

rt::Value amountValue(int64_t cents) { return rt::Value::number(rt::fromCents(cents), 2); }

// The numbers a bet covers: its own value, or for a run its ten numbers, "*" as 0 to 9.
std::vector<int> coveredNumbers(const std::string& text) {
  if (text.find('*') == std::string::npos) return {shell::numberValue(text)};
  std::vector<int> out;
  for (int d = 0; d <= 9; ++d) out.push_back(shell::runNumber(text, d));
  return out;
}

// A record an append left without its write: blanks, or zero bytes where the machine lost power
// before the record's page reached the disk.
bool blankRecord(const rt::WorkArea& a) {
  const std::string& b = a.recordBytes();
  return b.size() > 1 && b.find_first_not_of(std::string(" \0", 2)) == std::string::npos;
}

}  // namespace

// Every step of a ticket's store with what its record holds before it, read under the gates the
// store holds: the sold-amount gate (no other store changes NUM_JUGA or the counters meanwhile)
// and the serial gate (no other ticket record is appended). The steps come in the order the
// store writes them.
std::vector<JournalStep> planStore(rt::WorkAreas& areas, const std::vector<shell::Bet>& bets, bool counters,
                                   rt::Date day) {
  std::vector<JournalStep> plan;
  plan.push_back({'R', areas.area(area::SERIALES).recCount()});
  const int64_t lines0 = areas.area(area::DETASERI).recCount();
  rt::WorkArea& modes = areas.area(area::TIPOLOTE);
  rt::WorkArea& sold = areas.area(area::NUM_JUGA);
  int64_t soldCount = sold.recCount();
  std::map<std::string, int64_t> played;  // mode key -> ACUM_JUEGO as the ticket leaves it so far
  std::map<std::string, int64_t> amount;  // sold-amount key -> BOLIVARES in cents, likewise
  for (size_t j = 0; j < bets.size(); ++j) {
    plan.push_back({'L', lines0 + static_cast<int64_t>(j)});
    if (counters) {
      const std::string key = dictionary::modeKey(bets[j].lottery, bets[j].mode);
      auto it = played.find(key);
      if (it == played.end()) {
        const bool found = modes.seek(rt::Value::text(key));
        it = played.emplace(key, found ? static_cast<int64_t>(modes.field("ACUM_JUEGO").asNumber()) : -1).first;
      }
      plan.push_back({'T', it->second});
      if (it->second >= 0) ++it->second;
    }
    const int64_t cents = rt::toCents(bets[j].amount);
    for (int v : coveredNumbers(bets[j].number)) {
      const std::string key = dictionary::soldAmountKey(day, dictionary::kSalesListNumber, bets[j].lottery, bets[j].mode, v, bets[j].sign);
      auto it = amount.find(key);
      if (it != amount.end()) {
        plan.push_back({'S', it->second});
        it->second += cents;
      } else if (sold.seek(rt::Value::text(key))) {
        const int64_t was = rt::toCents(sold.field("BOLIVARES").asNumber());
        plan.push_back({'S', was});
        amount.emplace(key, was + cents);
      } else {
        plan.push_back({'A', soldCount++});
        amount.emplace(key, cents);
      }
    }
  }
  return plan;
}

// How a recovery treats the steps of its journal.
struct Resume {
  bool planned = false;  // the journal holds the whole plan (no step is noted during recovery)
  // With the store's done marks (trusted only when the page cache survived): the steps before
  // `done` are known written, step `done` may be, those after it are known unwritten. Without
  // them every step is checked against the tables.
  bool marks = false;
  size_t done = 0;
};

// One ticket's store, step by step, following its plan; each step's end marked in the journal.
// With `resume` (recovery) the steps the journal holds are checked against the tables and written
// only when not found done (a step known written is kept, one known unwritten is written as a
// store does); a step an older journal lacks was never written: it is noted and written.
class TicketStore {
 public:
  TicketStore(shell::Session& s, const std::vector<shell::Bet>& bets, const TicketSource& src, double ser, rt::Date day,
              std::string hor, StoreJournal& journal, const std::vector<JournalStep>& steps,
              std::optional<Resume> resume)
      : s_(s), areas_(s.t.areas()), bets_(bets), src_(src), ser_(ser), day_(day), hor_(std::move(hor)),
        journal_(journal), steps_(steps), resuming_(resume.has_value()), resume_(resume.value_or(Resume{})) {}

  // Step R; false when recovery finds that the ticket record was never written and the ticket
  // cannot be finished (the ticket is void). A planned journal holds every step, so a ticket
  // whose record is missing is finished like the rest, unless its serial has been taken by
  // another ticket since (the serial gate died with the store) or its bets are not known.
  bool ticketRecord() {
    StepEnd end{*this};
    rt::WorkArea& a = areas_.area(area::SERIALES);
    if (const JournalStep* j = resumed()) {
      const uint32_t r = findAfter(a, j->value, [&] { return a.field("SERIAL").asNumber() == ser_; });
      if (r) {
        touched_.push_back({area::SERIALES, r});
        return true;
      }
      if (!resume_.planned || bets_.empty() || serialTaken(a)) return false;
    } else {
      note({'R', a.recCount()});
    }
    return appendWhole(area::SERIALES, {{"SERIAL", rt::Value::number(ser_, 0)},
                                        {"FECHA", rt::Value::date(day_)},
                                        {"HORA", rt::Value::text(hor_)}}) != 0;
  }

  void bet(size_t j) {
    line(j);
    counters(j);
    for (int v : coveredNumbers(bets_[j].number)) sold(j, v);
  }

  // Recovery: a record of the ticket's serial past the planned counts that no step took (a copy
  // of a ticket record or line whose write a power cut tore) is marked deleted.
  void dropStrays() {
    int64_t lines0 = -1;
    for (const JournalStep& st : steps_)
      if (st.kind == 'L') {
        lines0 = st.value;
        break;
      }
    const std::pair<int, int64_t> from[] = {{area::SERIALES, steps_.empty() ? -1 : steps_[0].value},
                                            {area::DETASERI, lines0}};
    for (auto [n, count] : from) {
      if (count < 0) continue;
      rt::WorkArea& a = areas_.area(n);
      const uint32_t total = a.recCount();
      for (uint32_t r = static_cast<uint32_t>(count) + 1; r <= total; ++r) {
        a.goTo(r);
        if (!a.deleted() && !taken(a, r) && a.field("SERIAL").asNumber() == ser_) markLeftover(a, r, false);
      }
    }
  }

  // Recovery: every record the ticket wrote carries its key in every index.
  void repairKeys() {
    for (auto [n, r] : touched_) {
      rt::WorkArea& a = areas_.area(n);
      a.goTo(a.recCount() + 1);  // end of file: the blank record, for the key of a blank append
      std::vector<std::string> blankKeys;
      for (size_t k = 1; k <= a.orderCount(); ++k) blankKeys.push_back(a.orderAt(static_cast<int>(k))->keyOf(a));
      a.goTo(r);
      for (size_t k = 1; k <= a.orderCount(); ++k) {
        rt::Order* o = a.orderAt(static_cast<int>(k));
        const std::string key = o->keyOf(a);
        if (key != blankKeys[k - 1] && o->position(blankKeys[k - 1], r)) o->remove(blankKeys[k - 1], r);
        if (!o->position(key, r)) o->insert(key, r);
      }
    }
  }

  // The index changes the store holds back (see storeBets()): let go while it waits for a record.
  void holdIndexesIn(rt::HeldIndexChanges* held) { held_ = held; }

 private:
  // Locks the current record of area `n` (selected), waiting when another terminal holds it; the
  // held index changes are written first then, so that no index waits on that terminal.
  void waitRecord(int n) {
    areas_.select(n);
    if (held_ && !areas_.area(n).lock()) {
      held_->release();
      shell::WAITRED(s_);
      held_->hold();
      return;
    }
    shell::WAITRED(s_);
  }

  // Recovery: the step to check against the tables; nullptr in a store, past the end of an
  // older journal and for a step known unwritten. `knownDone_` tells a step known written.
  const JournalStep* resumed() {
    const bool check = resuming_ && next_ < steps_.size() && (!resume_.marks || next_ <= resume_.done);
    knownDone_ = check && resume_.marks && next_ < resume_.done;
    const JournalStep* j = check ? &steps_[next_] : nullptr;
    ++next_;
    return j;
  }
  // Recovery of an older journal: a step it lacks is noted before its write.
  void note(const JournalStep& st) {
    if (resuming_ && !resume_.planned) journal_.step(st);
  }
  // The end of a step of a store marked in the journal (not synced: a recovery trusts the marks
  // only when the page cache survived).
  struct StepEnd {
    TicketStore& t;
    ~StepEnd() {
      if (!t.resuming_) t.journal_.stepDone();
    }
  };

  // Recovery: the first record after `count` for which `match` holds and that no earlier step of
  // the ticket took (two equal lines of one ticket: the recovery's own append of the first may
  // stand where the second was planned); blank records there (an append whose write never came)
  // are marked deleted. 0 when none.
  uint32_t findAfter(rt::WorkArea& a, int64_t count, const std::function<bool()>& match) {
    uint32_t found = 0;
    const uint32_t total = a.recCount();
    for (uint32_t r = static_cast<uint32_t>(count < 0 ? 0 : count) + 1; r <= total; ++r) {
      a.goTo(r);
      if (a.deleted()) continue;
      if (leftover(a) && markLeftover(a, r, true)) continue;
      if (!found && !taken(a, r) && match()) found = r;
    }
    return found;
  }

  // A record an append left without its whole write: blank, or (a power cut tore the write) a
  // field that every record the store appends fills is empty.
  bool leftover(const rt::WorkArea& a) const {
    if (blankRecord(a)) return true;
    static const std::vector<std::string> kSerials{"SERIAL", "FECHA"};
    static const std::vector<std::string> kLines{"FECHA", "SERIAL", "NUMERO", "LOTERIA", "TIPO", "BOLIVARES"};
    static const std::vector<std::string> kSold{"FECHA", "LOTERIA", "TIPO", "NUMERO", "BOLIVARES"};
    const std::vector<std::string>& filled = &a == &areas_.area(area::SERIALES)   ? kSerials
                                             : &a == &areas_.area(area::DETASERI) ? kLines
                                                                                  : kSold;
    for (const std::string& name : filled)
      if (emptyField(a, name)) return true;
    return false;
  }

  static bool emptyField(const rt::WorkArea& a, const std::string& name) {
    const int pos = a.fieldIndex(name);
    if (!pos) return false;
    size_t at = 1;
    for (int k = 1; k < pos; ++k) at += static_cast<size_t>(a.fieldDef(k).length);
    const std::string& b = a.recordBytes();
    const size_t width = static_cast<size_t>(a.fieldDef(pos).length);
    return at + width <= b.size() && b.substr(at, width).find_first_not_of(std::string(" \0", 2)) == std::string::npos;
  }

  // Marks record `r` (current) deleted, under its lock; with `onlyLeftover`, only when it still
  // is a leftover once locked (another terminal's append may have been written meanwhile). Zero
  // bytes become the blank record's fields, so that every reader can still read the table.
  bool markLeftover(rt::WorkArea& a, uint32_t r, bool onlyLeftover) {
    a.waitLock();
    if (onlyLeftover && !leftover(a)) {
      a.unlock();
      return false;
    }
    if (a.recordBytes().find('\0') != std::string::npos) {
      a.unlock();
      a.goTo(a.recCount() + 1);
      std::vector<rt::Value> blank;
      for (int k = 1; k <= a.fieldCount(); ++k) blank.push_back(a.field(k));
      a.goTo(r);
      a.waitLock();
      for (size_t k = 0; k < blank.size(); ++k) a.setField(static_cast<int>(k) + 1, blank[k]);
    }
    a.markDeleted();
    a.unlock();
    return true;
  }

  // Recovery: another ticket record holds the serial (seek in the SERIAL order).
  bool serialTaken(rt::WorkArea& a) {
    const int keep = a.orderCount() ? 1 : 0;
    a.setOrder(keep);
    return keep && a.seek(rt::Value::number(ser_, 0));
  }

  // Appends the record of `values` in area `n` in one write, then gives each of its orders the
  // record's key (each order in one change); each of those writes is a write point. The record's
  // number; 0 when it could not be appended (its lock refused: nothing written).
  uint32_t appendWhole(int n, const std::vector<std::pair<std::string, rt::Value>>& values) {
    rt::WorkArea& a = areas_.area(n);
    const uint32_t r = a.appendRecords({a.recordWith(values)}, writePoint);
    if (r && resuming_) touched_.push_back({n, r});
    return r;
  }

  bool taken(const rt::WorkArea& a, uint32_t r) const {
    for (auto [n, t] : touched_)
      if (t == r && &areas_.area(n) == &a) return true;
    return false;
  }

  void line(size_t j) {
    StepEnd end{*this};
    rt::WorkArea& a = areas_.area(area::DETASERI);
    if (const JournalStep* jr = resumed()) {
      const uint32_t r = findAfter(a, jr->value, [&] {
        return a.field("SERIAL").asNumber() == ser_ && a.field("NUMERO").asText() == rt::padRight(bets_[j].number, 3) &&
               a.field("LOTERIA").asText() == rt::padRight(bets_[j].lottery, 3) &&
               a.field("TIPO").asText() == rt::padRight(bets_[j].mode, 1) &&
               a.field("SIGNO").asText() == rt::padRight(bets_[j].sign, 1);
      });
      if (r) {
        touched_.push_back({area::DETASERI, r});
        return;
      }
    } else {
      note({'L', a.recCount()});
    }
    appendWhole(area::DETASERI, {{"FECHA", rt::Value::date(day_)},
                                 {"SERIAL", rt::Value::number(ser_, 0)},
                                 {"NO_LISTA", rt::Value::text(std::string(dictionary::kSalesList))},
                                 {"NUMERO", rt::Value::text(bets_[j].number)},
                                 {"LOTERIA", rt::Value::text(bets_[j].lottery)},
                                 {"TIPO", rt::Value::text(bets_[j].mode)},
                                 {"BOLIVARES", amountValue(rt::toCents(bets_[j].amount))},
                                 {"VENDEDOR", rt::Value::text(src_.seller)},
                                 {"SIGNO", rt::Value::text(bets_[j].sign)}});
  }

  void counters(size_t j) {
    if (!src_.counters) return;  // no step of its own in the journal either
    StepEnd end{*this};
    rt::WorkArea& modes = areas_.area(area::TIPOLOTE);
    const JournalStep* jr = resumed();
    if (jr && knownDone_) return;
    if (!modes.seek(rt::Value::text(dictionary::modeKey(bets_[j].lottery, bets_[j].mode)))) {
      if (!jr) note({'T', -1});
      return;
    }
    if (jr && jr->value < 0) return;
    waitRecord(area::TIPOLOTE);
    const int64_t played = static_cast<int64_t>(modes.field("ACUM_JUEGO").asNumber());
    if (jr && played != jr->value) {  // written before the stop
      modes.unlock();
      return;
    }
    if (!jr) note({'T', played});
    modes.setField("ACUM_JUEGO", rt::Value::number(static_cast<double>(played + 1), 0));
    modes.setField("ACUM_MONTO",
                   amountValue(rt::toCents(modes.field("ACUM_MONTO").asNumber()) + rt::toCents(bets_[j].amount)));
    if (modes.field("DESDE").asDate().empty()) modes.setField("DESDE", rt::Value::date(day_));
    modes.unlock();
    writePoint();
  }

  void sold(size_t j, int number) {
    rt::WorkArea& a = areas_.area(area::NUM_JUGA);
    const std::string& lot = bets_[j].lottery;
    const std::string& tip = bets_[j].mode;
    const std::string& sign = bets_[j].sign;
    const int64_t cents = rt::toCents(bets_[j].amount);
    const std::string key = dictionary::soldAmountKey(day_, dictionary::kSalesListNumber, lot, tip, number, sign);
    StepEnd end{*this};
    const JournalStep* jr = resumed();
    if (jr && jr->kind == 'S' && knownDone_) return;
    if (jr && jr->kind == 'A') {
      const uint32_t r = findAfter(a, jr->value, [&] {
        return a.field("FECHA").asDate() == day_ && a.field("LOTERIA").asText() == rt::padRight(lot, 3) &&
               a.field("TIPO").asText() == rt::padRight(tip, 1) && a.field("NUMERO").asNumber() == number &&
               a.field("SIGNO").asText() == rt::padRight(sign, 1);
      });
      if (r) {
        touched_.push_back({area::NUM_JUGA, r});
        return;
      }
    }
    if (a.seek(rt::Value::text(key))) {
      waitRecord(area::NUM_JUGA);
      const int64_t was = rt::toCents(a.field("BOLIVARES").asNumber());
      if (jr && jr->kind == 'S' && was != jr->value) {  // written before the stop
        a.unlock();
        return;
      }
      if (!jr) note({'S', was});
      a.setField("BOLIVARES", amountValue(was + cents));
      if (resuming_) touched_.push_back({area::NUM_JUGA, a.recno()});
      a.unlock();
      writePoint();
      return;
    }
    if (!jr) note({'A', a.recCount()});
    appendWhole(area::NUM_JUGA, {{"FECHA", rt::Value::date(day_)},
                                 {"LOTERIA", rt::Value::text(lot)},
                                 {"TIPO", rt::Value::text(tip)},
                                 {"NUMERO", rt::Value::number(number, 0)},
                                 {"NO_LISTA", rt::Value::text(std::string(dictionary::kSalesList))},
                                 {"SIGNO", rt::Value::text(sign)},
                                 {"BOLIVARES", amountValue(cents)}});
  }

  shell::Session& s_;
  rt::WorkAreas& areas_;
  const std::vector<shell::Bet>& bets_;
  const TicketSource& src_;
  double ser_;
  rt::Date day_;
  std::string hor_;
  StoreJournal& journal_;
  const std::vector<JournalStep>& steps_;
  bool resuming_;
  Resume resume_;
  size_t next_ = 0;
  bool knownDone_ = false;
  rt::HeldIndexChanges* held_ = nullptr;
  std::vector<std::pair<int, uint32_t>> touched_;
};

namespace {

// The serial above every serial stored: the last of the SERIAL order and of the table's last
// records in file order, taken again while a seek finds it. Under the serial gate.
double nextSerial(rt::WorkArea& serials) {
  double top = 0;
  serials.setOrder(1);
  serials.goBottom();
  if (!serials.eof()) top = serials.field("SERIAL").asNumber();
  const uint32_t count = serials.recCount();
  for (uint32_t r = count; r >= 1 && r + 32 > count; --r) {
    serials.goTo(r);
    top = std::max(top, serials.field("SERIAL").asNumber());
  }
  double ser = top + 1;
  while (serials.seek(rt::Value::number(ser, 0))) ++ser;
  return ser;
}

void finish(shell::Session& s, StoreJournal& journal, const TicketSource& src, bool whole) {
  // Every table the ticket wrote and its index files on disk, each once; the terminal's work
  // table (area 12) is not forced: the journal holds the bets, and the sales screen empties the
  // work table when it opens.
  s.t.areas().commitAllBut(area::TEMPORAL);
  writePoint();
  journal.markComplete();
  if (src.settle) src.settle(whole);
  journal.clear();
}

// The disk space of the planned appends (the ticket record, its lines, new sold-amount records)
// and of their keys, set aside before anything is written. 0, or the error (ENOSPC).
int reserveStore(rt::WorkAreas& areas, const std::vector<JournalStep>& plan) {
  uint32_t records = 0, lines = 0, added = 0;
  for (const JournalStep& st : plan) {
    if (st.kind == 'R') ++records;
    if (st.kind == 'L') ++lines;
    if (st.kind == 'A') ++added;
  }
  const std::pair<int, uint32_t> appends[] = {{area::SERIALES, records}, {area::DETASERI, lines}, {area::NUM_JUGA, added}};
  for (const auto& [n, count] : appends)
    if (int err = areas.area(n).reserveAppends(count)) return err;
  return 0;
}

// Under the serial gate, with the sold-amount gate held: the serial, the plan, the disk space the
// store needs, the journal on disk, then the ticket record. Empty when the space, the journal or
// the record could not be had (nothing stored, no journal left); `failure` then tells why
// (ENOSPC: the disk is full; 0 when no error number applies).
std::optional<TicketStore> beginStore(shell::Session& s, const std::vector<shell::Bet>& bets, const TicketSource& src,
                                      StoreJournal& journal, const std::string& hor,
                                      const std::vector<std::string>& subject,
                                      const std::vector<shell::Bet>* journalBets,
                                      std::vector<JournalStep>& plan, double& ser, int& failure) {
  rt::WorkAreas& areas = s.t.areas();
  const rt::Date today = s.t.clock().today();
  rt::WorkArea& serials = areas.area(area::SERIALES);
  failure = 0;
  GateLock serialGate(serials.path(), Gate::Serial, &areas);
  if (!serialGate.held()) return std::nullopt;
  ser = nextSerial(serials);
  plan = planStore(areas, bets, src.counters, today);
  if ((failure = reserveStore(areas, plan)) != 0) return std::nullopt;
  if (!journal.begin(ser, today.dmy(), hor, subject, journalBets, plan)) {
    failure = journal.failure();
    journal.remove();
    return std::nullopt;
  }
  std::optional<TicketStore> store;
  store.emplace(s, bets, src, ser, today, hor, journal, plan, std::nullopt);
  if (!store->ticketRecord()) {
    journal.remove();
    return std::nullopt;
  }
  return store;
}

}  // namespace

// A ticket of this terminal: its work table is emptied once the ticket is whole or void.
TicketSource soldHere(shell::Session& s) {
  return {s.g.nven, true, [&s](bool) {
            rt::WorkArea& work = s.t.areas().area(area::TEMPORAL);
            if (work.isOpen()) {
              // Not synced: after a power cut the bets may be back, with the journal (complete:
              // nothing to do) or without it (the sales screen empties the work table).
              work.zap();
              work.writeOut();
              writePoint();
            }
          }};
}

bool storeBets(shell::Session& s, const std::vector<shell::Bet>& bets, const TicketSource& src, StoreJournal& journal,
               const std::string& hor, const std::vector<std::string>& subject, double& ser, StoreProgress* progress) {
  std::vector<JournalStep> plan;
  int failure = 0;
  std::optional<TicketStore> store = beginStore(s, bets, src, journal, hor, subject,
                                                progress ? progress->journalBets : nullptr, plan, ser, failure);
  if (progress) progress->failure = failure;
  if (!store) return false;
  if (progress && progress->begun) progress->begun();
  {
    // The keys of the lines and of new sold amounts reach each index in one write at the end of
    // the bets (a stop before leaves the index as it was: the recovery gives the records their
    // keys); other terminals see the ticket's keys all at once.
    rt::WorkAreas& areas = s.t.areas();
    rt::HeldIndexChanges held({&areas.area(area::DETASERI), &areas.area(area::NUM_JUGA)});
    store->holdIndexesIn(&held);
    const size_t total = bets.size();
    for (size_t j = 0; j < total; ++j) {
      store->bet(j);
      if (progress && progress->stored) progress->stored(j + 1, total);
    }
    held.release();
    store->holdIndexesIn(nullptr);
  }
  finish(s, journal, src, true);
  return true;
}

RecoveryResult resumeBets(shell::Session& s, const std::vector<shell::Bet>& bets, const JournalContents& jc,
                          StoreJournal& journal, const TicketSource& src) {
  rt::WorkAreas& areas = s.t.areas();
  RecoveryResult out;
  out.serial = jc.serial;
  if (!jc.sound) {  // stopped while the journal was begun: nothing stored
    finish(s, journal, src, false);
    return out;
  }
  journal.reopen();
  if (jc.complete) {  // stopped while settling: the ticket is whole
    if (src.settle) src.settle(true);
    journal.clear();
    out.completed = true;
    return out;
  }
  GateLock soldGate(areas.area(area::NUM_JUGA).path(), Gate::SoldAmounts, &areas);
  Resume resume;
  resume.planned = jc.planned;
  // The done marks tell which steps were written when this boot wrote them and no recovery has
  // begun since (a recovery writes without marks).
  resume.marks = jc.planned && !jc.resumed && !jc.boot.empty() && jc.boot == rt::fs::bootIdentity();
  resume.done = jc.done;
  journal.beginRecovery();
  TicketStore store(s, bets, src, jc.serial, rt::Date::fromDmy(jc.date), jc.hora, journal, jc.steps, resume);
  if (jc.steps.empty() || !store.ticketRecord()) {
    finish(s, journal, src, false);
    return out;
  }
  for (size_t j = 0; j < bets.size(); ++j) store.bet(j);
  store.dropStrays();
  store.repairKeys();
  finish(s, journal, src, true);
  out.completed = true;
  return out;
}

RecoveryResult resumeStore(shell::Session& s, const std::vector<shell::Bet>& bets, const JournalContents& jc) {
  StoreJournal journal(s, s.g.arch_tem);
  return resumeBets(s, bets, jc, journal, soldHere(s));
}

}  // namespace store
