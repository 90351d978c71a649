// Storing a received transfer file.
//
// The whole runs under the receipt gate (one receipt at a time over all terminals), then the
// sold-amount gate and, for the serial, the serial gate: the order of the sales screen, which
// never takes the receipt gate. The ticket is written by the ticket store, as a sale is, with its
// journal (store/ticketstore.cpp), the receipt's own journal DISCOREC.JRN naming the drive's file and
// the local copy and planning every step, synced before any table write: the ticket record, per
// number its line and its sold amount; a commit; the journal marked complete; then the file is
// registered as received, erased from the drive (only when it still holds the bytes of the local
// copy) and the local copy erased; last the journal is erased.
// What a stop leaves behind: before the journal's first line nothing (at most a local copy);
// after it a journal that the next receipt at any terminal, or the start-up of this one, finds
// under the receipt gate before anything else: it finishes the ticket from the local copy when
// its record was written (every step found done kept, the others written, the index keys put
// right) and then registers and erases the file; otherwise the ticket is void, the file stays on
// the drive and only the local copy goes. A receipt that cannot be finished (its local copy lost
// or damaged, an amount that no longer fits its field, a write that fails) is voided: what it
// wrote is taken back (receiptvoid.cpp), the file stays on the drive, and a window says so. At
// start-up, a journal written under another boot of the machine (a power cut) has the sales index
// files built again first. So each file is received once or not at all, and a retry stores it
// exactly once. Before the journal, under the gates, every amount of the file is checked against
// the fields it reaches, alone and added to the day's sold amount: a file that does not fit is
// refused whole, with nothing written.
#include "exchange/receive.h"

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <optional>

#include "dictionary/codes.h"
#include "dictionary/keys.h"
#include "exchange/receiptvoid.h"
#include "exchange/transfercheck.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/fs/filechanges.h"
#include "runtime/fs/fs.h"
#include "runtime/value/error.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/bettexts.h"
#include "shell/indexedopen.h"
#include "shell/salesareas.h"
#include "store/gatelock.h"
#include "store/powercut.h"
#include "store/storejournal.h"
#include "store/ticketstore.h"

namespace exchange {

bool openReceivingTables(shell::Session& s) {
  rt::WorkAreas& areas = s.t.areas();
  areas.closeAll();
  struct Open {
    int area;
    const char* table;
    std::initializer_list<std::string> indexes;
  };
  const Open opens[] = {{shell::salesarea::LOTERIAS, "LOTERIAS", {"LOTERIAS"}},
                        {shell::salesarea::SERIALES, "SERIALES", {"SERIALES", "FECHA"}},
                        {shell::salesarea::DETASERI, "DETASERI", {"DETASERI", "DETAVEND"}},
                        {shell::salesarea::NUM_JUGA, "NUM_JUGA", {"NUM_JUGA"}}};
  for (const Open& o : opens) {
    areas.select(o.area);
    if (!shell::useIndexed(s, o.table, o.indexes)) {
      areas.closeAll();
      return false;
    }
  }
  areas.select(shell::salesarea::LOTERIAS);
  return true;
}

namespace {

// The register's line of a file without its serial.
std::string registerKey(rt::Date day, const std::string& agency, const std::string& lottery) {
  return rt::expr::DTON(day) + rt::padRight(agency, 3).substr(0, 3) + rt::padRight(lottery, 3).substr(0, 3);
}

bool registered(const rt::fs::Names& names, const std::string& key) {
  const std::optional<std::string> all = rt::fs::readAll(names, kReceivedRegister);
  if (!all) return false;
  for (size_t p = 0; p < all->size();) {
    const size_t end = all->find('\n', p);
    if (end == std::string::npos) break;  // a line never finished
    if (all->compare(p, key.size(), key) == 0) return true;
    p = end + 1;
  }
  return false;
}

// Appends the file's line with one write (after a line end when a stop tore the last line).
void registerFile(const rt::fs::Names& names, const std::string& key, double serial) {
  if (registered(names, key)) return;
  const std::optional<std::string> path = names.pathFor(kReceivedRegister);
  if (!path) return;
  const std::optional<std::string> was = rt::fs::readAll(names, kReceivedRegister);
  std::string line = (was && !was->empty() && was->back() != '\n' ? "\n" : "") + key + " " +
                     rt::trim(rt::numberText(serial, 8, 0)) + "\n";
  const int fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return;
  rt::fs::noteCreate(*path);
  const ssize_t n = ::write(fd, line.data(), line.size());
  if (n > 0) rt::fs::noteAppend(fd, line.data(), static_cast<size_t>(n));
  if (n == static_cast<ssize_t>(line.size()) && ::fdatasync(fd) == 0) rt::fs::noteSync(fd);
  ::close(fd);
  store::writePoint();
}

std::string baseName(const std::string& path) {
  const size_t slash = path.find_last_of("\\:/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "A:\" and a transfer file's name: where the receipt reads its files.
bool isDriveTransferPath(const std::string& path) {
  return path.size() == 3 + 12 && path.compare(0, 3, "A:\\") == 0 && parseTransferName(path.substr(3)).has_value();
}

std::vector<shell::Bet> betsOf(const TransferContents& c, const std::string& lottery) {
  std::vector<shell::Bet> bets;
  for (const TransferRecord& r : storedRecords(c))
    bets.push_back({lottery, r.tipJug == 2 ? "2" : "3", lineNumber(r), rt::fromCents(rt::toCents(r.monJug)), " "});
  return bets;
}

// A received file as a ticket: its lines name the sending agency, no game-mode counters; once
// whole the file is registered and leaves the drive and the data directory, once void only the
// local copy goes. `serial` is read when the ticket settles.
store::TicketSource receiptSource(shell::Session& s, const std::string& drivePath, const std::string& localName,
                                  const TransferName& n, rt::Date day, const double& serial) {
  std::string key = n.agency.empty() ? std::string() : registerKey(day, n.agency, n.lottery);
  return {n.agency, false, [&s, drivePath, localName, key, &serial](bool whole) {
            const rt::fs::Names& names = s.t.names();
            if (whole && !key.empty()) {
              registerFile(names, key, serial);
              if (rt::fs::sameContents(names, drivePath, localName) && rt::fs::erase(names, drivePath))
                store::writePoint();
            }
            if (!localName.empty() && rt::fs::erase(names, localName)) store::writePoint();
          }};
}

// True when `cents` can be written into the numeric field `name` of `a`.
bool fits(const rt::WorkArea& a, const char* name, int64_t cents) {
  const int pos = a.fieldIndex(name);
  if (pos == 0) return false;
  const auto& def = a.fieldDef(pos);
  const std::string t = rt::numberText(rt::fromCents(cents), def.length, def.decimals);
  return t.size() == static_cast<size_t>(def.length) && t.find('*') == std::string::npos;
}

std::string lineTooWide(const std::string& number) {
  return "el monto del n\xa3mero " + rt::trim(number) + " no cabe en la venta";
}
std::string soldTooWide(const std::string& number) {
  return "el n\xa3mero " + rt::trim(number) + " con lo ya vendido no cabe en la venta";
}

// Why the store that `jc` plans cannot be finished with `bets`: an amount that does not fit a
// line, or a sold amount that would not fit once raised from the value the plan found.
std::string planProblem(shell::Session& s, const store::JournalContents& jc,
                        const std::vector<shell::Bet>& bets) {
  const rt::WorkArea& lines = s.t.areas().area(shell::salesarea::DETASERI);
  const rt::WorkArea& sold = s.t.areas().area(shell::salesarea::NUM_JUGA);
  size_t next = 0;
  int64_t cents = 0;
  std::string number;
  for (const store::JournalStep& st : jc.steps) {
    if (st.kind == 'L') {
      if (next >= bets.size()) return "su copia local no es la que se grababa";
      number = bets[next].number;
      cents = rt::toCents(bets[next++].amount);
      if (!fits(lines, "BOLIVARES", cents)) return lineTooWide(number);
    }
    if ((st.kind == 'S' || st.kind == 'A') && !fits(sold, "BOLIVARES", (st.kind == 'S' ? st.value : 0) + cents))
      return soldTooWide(number);
  }
  return {};
}

std::string serialText(double serial) { return rt::trim(rt::numberText(serial, 8, 0)); }

// The reason of the void begun on the receipt of ticket `serial` (the mark's first line names the
// ticket); nullopt when none was begun.
std::optional<std::string> voidBegun(const rt::fs::Names& names, double serial) {
  const std::optional<std::string> mark = rt::fs::readAll(names, kVoidMark);
  const std::string head = serialText(serial) + "\n";
  if (!mark || mark->compare(0, head.size(), head) != 0) return std::nullopt;
  return mark->substr(head.size());
}

// What the recovery of a cut receipt could not finish: the drive's file and the reason.
struct VoidNote {
  std::string file;
  std::string reason;
};

// Under the receipt gate, with the receiving tables open: the receipt that DISCOREC.JRN describes
// finished, or voided when it cannot be finished (its local copy lost or damaged, an amount that
// no longer fits, a write that fails, a void already begun); then the note to show.
std::optional<VoidNote> finishCutReceipt(shell::Session& s) {
  const rt::fs::Names& names = s.t.names();
  store::StoreJournal journal(s, kReceiptJournal);
  const store::JournalContents jc = journal.read();
  if (!jc.present) {
    rt::fs::erase(names, kVoidMark);  // a void that ended with the journal's erasure
    return std::nullopt;
  }
  // The journal names the files the receipt erases: only names of the kind it makes are taken (a
  // transfer file at the diskette's root, a local copy in the data directory).
  std::string drivePath = jc.subject.size() > 0 ? jc.subject[0] : std::string();
  std::string localName = jc.subject.size() > 1 ? jc.subject[1] : std::string();
  if (!isDriveTransferPath(drivePath)) drivePath.clear();
  if (!isLocalCopyName(localName)) localName.clear();
  const TransferName n = parseTransferName(baseName(drivePath)).value_or(TransferName{});
  std::vector<shell::Bet> bets;
  std::string unreadable = "su copia local falta o est\xa0 da\xa4" "ada";
  if (!n.agency.empty() && !localName.empty()) {
    rt::WorkArea file(names);
    const TransferContents c = readTransfer(file, names, localName);
    if (c.status != ReadStatus::Missing) unreadable = transferProblem(baseName(drivePath), c, s.g.no_agencia);
    if (unreadable.empty()) bets = betsOf(c, n.lottery);
  }
  const double serial = jc.serial;
  const store::TicketSource src = receiptSource(s, drivePath, localName, n, rt::Date::fromDmy(jc.date), serial);
  std::string reason;
  if (jc.sound && !jc.complete) {
    if (const std::optional<std::string> mark = voidBegun(names, jc.serial)) reason = *mark;
    else if (!unreadable.empty()) reason = unreadable;
    else reason = planProblem(s, jc, bets);
  }
  if (reason.empty()) {
    try {
      store::resumeBets(s, bets, jc, journal, src);
      s.t.areas().select(shell::salesarea::LOTERIAS);
      return std::nullopt;
    } catch (const rt::Error& e) {
      reason = std::string("fall\xa2 la grabaci\xa2n (") + e.what() + ")";
    }
  }
  // The reason on disk first: a void cut short is voided again by the next recovery.
  if (!voidBegun(names, jc.serial)) rt::fs::writeAll(names, kVoidMark, serialText(jc.serial) + "\n" + reason);
  store::writePoint();
  voidReceipt(s, jc);
  if (src.settle) src.settle(false);
  journal.remove();
  store::writePoint();
  rt::fs::erase(names, kVoidMark);
  s.t.areas().select(shell::salesarea::LOTERIAS);
  return VoidNote{baseName(drivePath), reason};
}

// Under the receipt gate: finishCutReceipt, the note shown once the gate is released.
bool recoverUnderGate(shell::Session& s, Told when) {
  std::optional<VoidNote> note;
  {
    store::GateLock gate(s.t.areas().area(shell::salesarea::DETASERI).path(), store::Gate::Receipt);
    if (!gate.held()) return false;
    note = finishCutReceipt(s);
  }
  if (note) tellVoided(s, when, note->file, note->reason);
  return true;
}

}  // namespace

bool alreadyReceived(shell::Session& s, const std::string& agency, const std::string& lottery, rt::Date day) {
  return registered(s.t.names(), registerKey(day, agency, lottery));
}

std::string amountProblem(shell::Session& s, const TransferContents& c, const std::string& lottery, rt::Date day) {
  const rt::WorkArea& lines = s.t.areas().area(shell::salesarea::DETASERI);
  rt::WorkArea& sold = s.t.areas().area(shell::salesarea::NUM_JUGA);
  std::map<std::pair<std::string, std::string>, int64_t> added;  // (mode, number text) -> cents
  for (const TransferRecord& r : storedRecords(c)) {
    const int64_t cents = rt::toCents(r.monJug);
    if (!fits(lines, "BOLIVARES", cents)) return lineTooWide(lineNumber(r));
    added[{r.tipJug == 2 ? "2" : "3", lineNumber(r)}] += cents;
  }
  for (const auto& [key, cents] : added) {
    const std::string k = dictionary::soldAmountKey(day, dictionary::kSalesListNumber, lottery, key.first,
                                                    shell::numberValue(key.second), " ");
    const int64_t stored = sold.seek(rt::Value::text(k)) ? rt::toCents(sold.field("BOLIVARES").asNumber()) : 0;
    if (!fits(sold, "BOLIVARES", stored + cents)) return soldTooWide(key.second);
  }
  return {};
}

bool isLocalCopyName(const std::string& name) { return rt::fs::wildcardMatch(std::string(kLocalCopyPrefix) + "????.DBF", name); }

bool recoverReceipt(shell::Session& s) { return recoverUnderGate(s, Told::AtScreen); }

void recoverReceiptAtStartup(shell::Session& s) {
  if (!store::StoreJournal(s, kReceiptJournal).read().present) {
    rt::fs::erase(s.t.names(), kVoidMark);  // a void stopped after its journal was erased or cleared
    return;
  }
  s.t.areas().closeAll();
  try {
    {
      // The machine went down while a receipt was being stored: index pages may be lost or torn.
      store::StoreJournal journal(s, kReceiptJournal);
      if (store::writtenBeforeLastBoot(journal.read())) store::rebuildStoreIndexes(s);
    }
    if (openReceivingTables(s)) recoverUnderGate(s, Told::AtStartup);
  } catch (const rt::Error& e) {
    // Neither finished nor voided: the journal stays for the next receipt or start-up, and this
    // terminal goes on starting.
    s.t.areas().closeAll();
    tellUnfinished(s, e.what());
  }
  s.t.areas().closeAll();
}

namespace {

// Under the receipt and sold-amount gates: the store of a tested file.
StoreOutcome storeUnderGates(shell::Session& s, const std::string& drivePath, const std::string& localName,
                             const TransferContents& c, const std::string& hor, double& serial,
                             std::string& refusal, std::optional<VoidNote>& note) {
  const std::optional<TransferName> n = parseTransferName(baseName(drivePath));
  if (!n) return StoreOutcome::NotStored;
  rt::WorkAreas& areas = s.t.areas();
  store::GateLock gate(areas.area(shell::salesarea::DETASERI).path(), store::Gate::Receipt);
  if (!gate.held()) return StoreOutcome::NotStored;
  note = finishCutReceipt(s);
  const rt::Date today = s.t.clock().today();
  if (alreadyReceived(s, n->agency, n->lottery, today)) return StoreOutcome::AlreadyReceived;
  store::GateLock soldGate(areas.area(shell::salesarea::NUM_JUGA).path(), store::Gate::SoldAmounts, &areas);
  if (!soldGate.held()) return StoreOutcome::NotStored;
  // Every amount against the fields it reaches, before anything is written.
  refusal = amountProblem(s, c, n->lottery, today);
  if (!refusal.empty()) return StoreOutcome::Refused;
  store::StoreJournal journal(s, kReceiptJournal);
  serial = 0;
  const store::TicketSource src = receiptSource(s, drivePath, localName, *n, today, serial);
  const bool stored = store::storeBets(s, betsOf(c, n->lottery), src, journal, hor, {drivePath, localName}, serial);
  areas.select(shell::salesarea::LOTERIAS);
  return stored ? StoreOutcome::Stored : StoreOutcome::NotStored;
}

}  // namespace

StoreOutcome storeReceived(shell::Session& s, const std::string& drivePath, const std::string& localName,
                           const TransferContents& c, const std::string& hor, double& serial, std::string& refusal) {
  std::optional<VoidNote> note;
  const StoreOutcome out = storeUnderGates(s, drivePath, localName, c, hor, serial, refusal, note);
  if (note) tellVoided(s, Told::AtScreen, note->file, note->reason);
  return out;
}

}  // namespace exchange
