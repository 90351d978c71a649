// Storing a ticket: the whole store under the sold-amount gate as one journalled write, so that
// whoever comes after a stop (the next terminal to store a ticket, cancel one or receive a file,
// or this terminal's next start-up) finishes it. No screen of its own: the sales window's F2 and
// F8 (sales/ticketsave.cpp) and the receipt of a transfer file store through it.
//
// Write order (steps 1 and 6 are the sales window's):
//  1. under the sold-amount gate (NUM_JUGA) the journals a stop left on the sales tables finished,
//     then the final limit check of every bet, the ticket's own earlier bets counting as sold; a
//     refusal or cut releases the gate and stores nothing;
//  2. under the serial gate (SERIALES), the serial above every serial stored (the table's last
//     records are read, not only the index), then the plan: the ticket record at the end of
//     SERIALES, every line at the end of DETASERI, the TIPOLOTE counters of each game mode, the
//     NUM_JUGA amount of every number covered (a new record at the end of NUM_JUGA for a number
//     not sold yet today), the ticket's earlier bets counted in;
//  3. the disk space of every record the store appends and of the index pages their keys may
//     add set aside (a full disk stops the store here, nothing written, and F2 says so); the
//     journal (store/writeplan.h) synced before any table is written;
//  4. the SERIALES record, the serial gate released; the lines in one write, the counters, the sold
//     amounts, the new sold-amount records in one write; the keys of the lines and of the new
//     records reach each index in one write after the last (other terminals see them together);
//  5. a receipt: every table the ticket wrote and its index files forced to disk once each, the
//     journal marked complete (synced), the work table emptied, the journal cleared (not synced: the
//     file stays for the next store), the sold-amount gate released;
//     the sales window (F2, F8): the ticket is whole once its journal is on disk, so its tables are
//     only written out (started towards the disk when they are forced, in step 7); the journal marked written in place (not
//     synced: "W" for F2, which still owes the print, "D" for F8), the work table emptied, the
//     journal let go, the sold-amount gate released;
//  6. F2 only: the ticket printed, then its journal marked "D" (not synced). A printer that fails
//     leaves the ticket stored and unprinted;
//  7. the sales window: with its screen ready for the next ticket, before it reads the next key (or
//     earlier, by the next step of any terminal on these tables, before that step takes its gates),
//     every file the ticket wrote forced to disk once, then the journal marked complete ("C") or,
//     for "D", cleared, synced (store/hotjournals.h: settleWritten).
// What a stop leaves behind: before the journal is on disk, nothing of the ticket (a journal whose
// write a power cut tore is void: no serial used); from then on until step 5, a pending journal
// that names every record the ticket writes; from step 5 to 7, a journal written in place: a kill
// leaves every record in the machine's cache, and whoever comes next forces the files to disk; a
// power cut may lose them, and the start-up writes the plan again (no later step on those tables
// can reach the disk before it: each forces a journal written in place first). The next terminal
// to take the sold-amount gate finishes a pending journal before it reads a sold amount
// (store/hotjournals.h), or this terminal's start-up does; either writes exactly what the plan says. A ticket is known by its serial and the journal
// that made it: no record is ever looked for by its values. The terminal's next start-up tells the
// serial and that the ticket is whole and unprinted, and offers F2's ticket for printing: a stop
// after the store and before the print leaves the journal written in place, or complete. So every ticket is whole or
// absent, no ticket is printed before it is whole, and a stored ticket of F2 is printed or offered.
#include "store/ticketstore.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "dictionary/codes.h"
#include "dictionary/keys.h"
#include "runtime/dbf/codec.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/bettexts.h"
#include "shell/salesareas.h"
#include "shell/session.h"
#include "store/gatelock.h"
#include "store/journal.h"
#include "store/writeplan.h"

namespace store {

namespace {

namespace area = shell::salesarea;

// Adds `amount` to the amount field at `pos` of planned record bytes.
void addAmount(const rt::WorkArea& a, std::string& rec, int pos, rt::Money amount) {
  WritePlan::setAmount(a, rec, pos, WritePlan::amount(a, rec, pos) + amount);
}

// `rec` with `amount` in its field at `pos`.
std::string withAmount(const rt::WorkArea& a, std::string rec, int pos, rt::Money amount) {
  WritePlan::setAmount(a, rec, pos, amount);
  return rec;
}

// `text` put in the text field at `pos` of record bytes of `a`.
void putText(const rt::WorkArea& a, std::string& rec, int pos, std::string_view text) {
  rt::dbf::encodeText(a.fieldDef(pos), text, rec.data() + a.fieldOffset(pos));
}

// The record of the sold-amount key `key`: as the limit check found it under the gate still held,
// else sought in `sold`; 0 when there is none.
uint32_t foundBefore(const SoldRecords* soldFound, const std::string& key, rt::WorkArea& sold) {
  if (soldFound)
    if (const auto it = soldFound->find(key); it != soldFound->end()) return it->second;
  return sold.seek(rt::Value::text(key)) ? sold.recno() : 0;
}

// Every record of a ticket's store planned, read under the gates the store holds: the
// sold-amount gate (no other store changes NUM_JUGA or the counters meanwhile, nor appends to
// DETASERI or NUM_JUGA) and the serial gate (no other ticket record is appended).
// `soldFound`: the sold-amount records found under the same gate, by key (null: none known).
void planStore(WritePlan& plan, rt::WorkAreas& areas, const std::vector<shell::Bet>& bets, const TicketSource& src,
               double ser, rt::Date day, const std::string& hor, const SoldRecords* soldFound) {
  rt::WorkArea& serials = areas.area(area::SERIALES);
  plan.append(serials, serials.recordWith({{"SERIAL", rt::Value::number(ser, 0)},
                                           {"FECHA", rt::Value::date(day)},
                                           {"HORA", rt::Value::text(hor)}}));
  rt::WorkArea& lines = areas.area(area::DETASERI);
  if (!bets.empty()) {
    // The fields every line of the ticket shares, put once; each bet's own put over a copy.
    const std::string line = lines.recordWith({{"FECHA", rt::Value::date(day)},
                                               {"SERIAL", rt::Value::number(ser, 0)},
                                               {"NO_LISTA", rt::Value::text(std::string(dictionary::kSalesList))},
                                               {"NUMERO", rt::Value::text("")},
                                               {"LOTERIA", rt::Value::text("")},
                                               {"TIPO", rt::Value::text("")},
                                               {"VENDEDOR", rt::Value::text(src.seller)},
                                               {"SIGNO", rt::Value::text("")}});
    const int number = WritePlan::fieldAt(lines, "NUMERO"), lottery = WritePlan::fieldAt(lines, "LOTERIA"),
              mode = WritePlan::fieldAt(lines, "TIPO"), sign = WritePlan::fieldAt(lines, "SIGNO"),
              amount = WritePlan::fieldAt(lines, "BOLIVARES");
    for (const shell::Bet& b : bets) {
      std::string& rec = plan.append(lines, line);
      putText(lines, rec, number, b.number);
      putText(lines, rec, lottery, b.lottery);
      putText(lines, rec, mode, b.mode);
      putText(lines, rec, sign, b.sign);
      WritePlan::setAmount(lines, rec, amount, b.amount);
    }
  }
  if (src.counters) {
    rt::WorkArea& modes = areas.area(area::TIPOLOTE);
    const int played = WritePlan::fieldAt(modes, "ACUM_JUEGO"), stake = WritePlan::fieldAt(modes, "ACUM_MONTO"),
              since = WritePlan::fieldAt(modes, "DESDE");
    std::map<uint32_t, std::string*> planned;  // each counters record changed once, for all its bets
    std::map<std::string, std::string*> ofMode;  // game mode key -> its record planned (none: null)
    for (const shell::Bet& b : bets) {
      const auto [at, first] = ofMode.try_emplace(dictionary::modeKey(b.lottery, b.mode), nullptr);
      bool fresh = false;  // the record's first bet: its start date looked at
      if (first && modes.seek(rt::Value::text(at->first))) {  // each mode sought once
        std::string*& ofRecord = planned[modes.recno()];
        fresh = !ofRecord;
        if (fresh) ofRecord = &plan.change(modes, modes.recno());
        at->second = ofRecord;
      }
      std::string* const rec = at->second;
      if (!rec) continue;
      WritePlan::setField(modes, *rec, played, rt::Value::number(WritePlan::field(modes, *rec, played).asNumber() + 1, 0));
      addAmount(modes, *rec, stake, b.amount);
      // once set (by this ticket or before), the date stays for its later bets
      if (fresh && WritePlan::field(modes, *rec, since).asDate().empty()) WritePlan::setField(modes, *rec, since, rt::Value::date(day));
    }
  }
  rt::WorkArea& sold = areas.area(area::NUM_JUGA);
  const int soldAmount = WritePlan::fieldAt(sold, "BOLIVARES");
  std::map<std::string, std::string*> changed;  // sold-amount key -> its record, changed once
  std::map<std::string, size_t> fresh;          // sold-amount key -> its new record in `added`
  std::vector<std::string> added;
  const std::string soldOfDay = dictionary::soldAmountPrefix(day, dictionary::kSalesListNumber);
  for (const shell::Bet& b : bets) {
    for (int v : shell::coveredNumbers(b.number)) {
      std::string key = dictionary::soldAmountKeyAfter(soldOfDay, b.lottery, b.mode, v, b.sign);
      if (auto it = fresh.find(key); it != fresh.end()) {
        addAmount(sold, added[it->second], soldAmount, b.amount);
      } else if (auto at = changed.find(key); at != changed.end()) {
        addAmount(sold, *at->second, soldAmount, b.amount);
      } else if (const uint32_t found = foundBefore(soldFound, key, sold); found != 0) {
        std::string& rec = plan.change(sold, found);
        changed.emplace(std::move(key), &rec);
        addAmount(sold, rec, soldAmount, b.amount);
      } else {
        fresh.emplace(std::move(key), added.size());
        added.push_back(withAmount(sold,
                                   sold.recordWith({{"FECHA", rt::Value::date(day)},
                                                    {"LOTERIA", rt::Value::text(b.lottery)},
                                                    {"TIPO", rt::Value::text(b.mode)},
                                                    {"NUMERO", rt::Value::number(v, 0)},
                                                    {"NO_LISTA", rt::Value::text(std::string(dictionary::kSalesList))},
                                                    {"SIGNO", rt::Value::text(b.sign)}}),
                                   soldAmount, b.amount));
      }
    }
  }
  for (const std::string& rec : added) plan.append(sold, rec);
}

// The serial above every serial stored: the last of the SERIAL order and of the table's last
// records in file order, taken again while a seek finds it. Under the serial gate.
double nextSerial(rt::WorkArea& serials) {
  double top = 0;
  // the field found by its name once (a table without it fails as a read of it by name does)
  const int pos = serials.fieldIndex("SERIAL");
  auto serial = [&] {
    if (pos == 0) throw rt::Error(rt::texts::kNoField, "SERIAL");
    return serials.field(pos).asNumber();
  };
  serials.setOrder(1);
  serials.goBottom();
  if (!serials.eof()) top = serial();
  const uint32_t count = serials.recCount();
  for (uint32_t r = count; r >= 1 && r + 32 > count; --r) {
    serials.goTo(r);
    top = std::max(top, serial());
  }
  double ser = top + 1;
  while (serials.seek(dictionary::serialKey(ser))) ++ser;
  return ser;
}

}  // namespace

// A ticket of this terminal: its work table is emptied once the ticket is whole or void.
TicketSource soldHere(shell::Session& s) {
  return {s.g.nven, true, [&s](bool) {
            rt::WorkArea& work = s.t.areas().area(area::TEMPORAL);
            if (work.isOpen()) {
              // Not written out: the table is held exclusively, and its index is made anew
              // whenever the sales screen opens it. After a stop the bets may be back, with the
              // journal (complete: nothing to do) or without it (the sales screen empties the
              // work table); the area's close writes what is left.
              work.zap();
            }
          }};
}

namespace {

// The draws of today of the lotteries of `bets`, each once.
std::vector<DrawId> drawsOfToday(shell::Session& s, const std::vector<shell::Bet>& bets) {
  std::vector<DrawId> draws;
  for (const shell::Bet& b : bets) addDraw(draws, s.t.clock().today(), b.lottery);
  return draws;
}

}  // namespace

bool holdDrawsOfToday(shell::Session& s, Step& step, DrawsHeld& held, const std::vector<shell::Bet>& bets) {
  return held.add(s, drawsOfToday(s, bets), true) && step.finishAgain(held.computations());
}

HeldWithGates drawsOfTodayWithGates(shell::Session& s, std::optional<DrawsHeld>& held,
                                    const std::vector<shell::Bet>& bets) {
  // taken before the step's look for journals, which finds the table at its name
  return {[&s, &held, &bets](HeldBack& heldBack) {
            held.emplace(s, std::vector<DrawId>{});
            if (!held->add(s, drawsOfToday(s, bets), true, rt::fs::AtName::Later)) return false;
            heldBack = held->computations();
            return true;
          },
          [&held] { held.reset(); },
          [&held](const rt::fs::DirStamp& stamp) { return !held || held->atName(stamp); }};
}

std::string ticketJournal(const shell::Session& s) { return rt::trim(s.g.arch_tem) + ".JRN"; }

bool storeBets(shell::Session& s, const std::vector<shell::Bet>& bets, const TicketSource& src,
               const std::string& journal, const std::string& hor, const std::vector<std::string>& subject, double& ser,
               StoreProgress* progress) {
  rt::WorkAreas& areas = s.t.areas();
  const rt::Date today = s.t.clock().today();
  rt::WorkArea& serials = areas.area(area::SERIALES);
  if (progress) progress->failure = 0;
  GateLock serialGate(serials.path(), Gate::Serial, &s.t.names().keptFiles(), progress ? progress->namesSeen : nullptr);
  if (!serialGate.held()) return false;
  ser = nextSerial(serials);
  WritePlan plan(s);
  planStore(plan, areas, bets, src, ser, today, hor, progress ? progress->soldFound : nullptr);
  std::vector<std::string> lines{"TICKET " + rt::trim(rt::numberText(ser, 8, 0)), "FECHA " + today.dmy(), "HORA " + hor};
  lines.insert(lines.end(), subject.begin(), subject.end());
  WritePlan::Options options;
  options.keep = progress && progress->keep;
  options.durableLater = progress && progress->durableLater;
  options.namesSeen = progress ? progress->namesSeen : nullptr;
  options.heldIndexes = {&areas.area(area::DETASERI), &areas.area(area::NUM_JUGA)};
  // the sold-amount gate, which the caller holds (a sale's step, a receipt's)
  options.gates = {Gate::SoldAmounts};
  options.progress = [&](size_t written, size_t total) {
    if (serialGate.held()) {  // the ticket record is written: the next serial is free
      serialGate.release();
      if (progress && progress->begun) progress->begun();
    }
    if (progress && progress->stored) progress->stored(written, total);
  };
  options.settle = [&] {
    if (src.settle) src.settle(true);
  };
  // The terminal's work table (area 12) is not forced: the sales screen empties it when it opens.
  const bool stored = plan.run(journal, lines, options);
  if (!stored && progress) progress->failure = plan.failure();
  return stored;
}

}  // namespace store
