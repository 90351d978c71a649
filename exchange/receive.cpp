// Storing a received transfer file.
//
// The whole runs under the receipt gate (one receipt at a time over all terminals), then the
// sold-amount gate and, for the serial, the serial gate: the order of the sales screen, which
// never takes the receipt gate. The ticket is written by the sales screen's store with its
// journal (sales/storing.cpp), the receipt's own journal DISCOREC.JRN naming the drive's file and
// the local copy and planning every step, synced before any table write: the ticket record, per
// number its line and its sold amount; a commit; the journal marked complete; then the file is
// registered as received, erased from the drive (only when it still holds the bytes of the local
// copy) and the local copy erased; last the journal is erased.
// What a stop leaves behind: before the journal's first line nothing (at most a local copy);
// after it a journal that the next receipt at any terminal, or the start-up of this one, finds
// under the receipt gate before anything else: it finishes the ticket from the local copy when
// its record was written (every step found done kept, the others written, the index keys put
// right) and then registers and erases the file; otherwise the ticket is void, the file stays on
// the drive and only the local copy goes. At start-up, a journal written under another boot of
// the machine (a power cut) has the sales index files built again first. So each file is
// received once or not at all, and a retry stores it exactly once.
#include "exchange/receive.h"

#include <fcntl.h>
#include <unistd.h>

#include "exchange/transfercheck.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/fs/filechanges.h"
#include "runtime/fs/fs.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "sales/gatelock.h"
#include "sales/powercut.h"
#include "sales/salestate.h"
#include "sales/storejournal.h"
#include "sales/storing.h"
#include "shell/indexedopen.h"

namespace exchange {

bool openReceivingTables(shell::Session& s) {
  rt::WorkAreas& areas = s.t.areas();
  areas.closeAll();
  struct Open {
    int area;
    const char* table;
    std::initializer_list<std::string> indexes;
  };
  const Open opens[] = {{sales::area::LOTERIAS, "LOTERIAS", {"LOTERIAS"}},
                        {sales::area::SERIALES, "SERIALES", {"SERIALES", "FECHA"}},
                        {sales::area::DETASERI, "DETASERI", {"DETASERI", "DETAVEND"}},
                        {sales::area::NUM_JUGA, "NUM_JUGA", {"NUM_JUGA"}}};
  for (const Open& o : opens) {
    areas.select(o.area);
    if (!shell::useIndexed(s, o.table, o.indexes)) {
      areas.closeAll();
      return false;
    }
  }
  areas.select(sales::area::LOTERIAS);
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
  sales::writePoint();
}

std::string baseName(const std::string& path) {
  const size_t slash = path.find_last_of("\\:/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

shell::TicketLists betsOf(const TransferContents& c, const std::string& lottery) {
  shell::TicketLists bets;
  for (const TransferRecord& r : storedRecords(c))
    bets.add(lottery, r.tipJug == 2 ? "2" : "3", lineNumber(r), rt::fromCents(rt::toCents(r.monJug)), " ");
  return bets;
}

// A received file as a ticket: its lines name the sending agency, no game-mode counters; once
// whole the file is registered and leaves the drive and the data directory, once void only the
// local copy goes. `serial` is read when the ticket settles.
sales::TicketSource receiptSource(shell::Session& s, const std::string& drivePath, const std::string& localName,
                                  const TransferName& n, rt::Date day, const double& serial) {
  std::string key = n.agency.empty() ? std::string() : registerKey(day, n.agency, n.lottery);
  return {n.agency, false, [&s, drivePath, localName, key, &serial](bool whole) {
            const rt::fs::Names& names = s.t.names();
            if (whole && !key.empty()) {
              registerFile(names, key, serial);
              const std::optional<std::string> onDrive = rt::fs::readAll(names, drivePath);
              const std::optional<std::string> local = rt::fs::readAll(names, localName);
              if (onDrive && local && *onDrive == *local && rt::fs::erase(names, drivePath)) sales::writePoint();
            }
            if (!localName.empty() && rt::fs::erase(names, localName)) sales::writePoint();
          }};
}

// Under the receipt gate, with the receiving tables open: the receipt that DISCOREC.JRN describes
// finished or voided.
void finishCutReceipt(shell::Session& s) {
  sales::StoreJournal journal(s, kReceiptJournal);
  const sales::JournalContents jc = journal.read();
  if (!jc.present) return;
  const std::string drivePath = jc.subject.size() > 0 ? jc.subject[0] : std::string();
  const std::string localName = jc.subject.size() > 1 ? jc.subject[1] : std::string();
  const TransferName n = parseTransferName(baseName(drivePath)).value_or(TransferName{});
  shell::TicketLists bets;
  if (!n.agency.empty() && !localName.empty()) {
    rt::WorkArea file(s.t.names());
    const TransferContents c = readTransfer(file, s.t.names(), localName);
    if (c.status == ReadStatus::Ok) bets = betsOf(c, n.lottery);
  }
  const double serial = jc.serial;
  sales::resumeBets(s, bets, jc, journal, receiptSource(s, drivePath, localName, n, rt::Date::fromDmy(jc.date), serial));
  s.t.areas().select(sales::area::LOTERIAS);
}

}  // namespace

bool alreadyReceived(shell::Session& s, const std::string& agency, const std::string& lottery, rt::Date day) {
  if (registered(s.t.names(), registerKey(day, agency, lottery))) return true;
  rt::WorkArea& lines = s.t.areas().area(sales::area::DETASERI);
  const int width = lines.fieldDef(lines.fieldIndex("VENDEDOR")).length;
  lines.setOrder(2);
  const bool found = lines.seek(rt::Value::text(rt::expr::DTON(day) + rt::padRight(agency, width) + lottery));
  lines.setOrder(1);
  return found;
}

bool recoverReceipt(shell::Session& s) {
  sales::GateLock gate(s.t.areas().area(sales::area::DETASERI).path(), sales::Gate::Receipt);
  if (!gate.held()) return false;
  finishCutReceipt(s);
  return true;
}

void recoverReceiptAtStartup(shell::Session& s) {
  if (!rt::fs::exists(s.t.names(), std::string(kReceiptJournal) + ".JRN")) return;
  s.t.areas().closeAll();
  {
    // The machine went down while a receipt was being stored: index pages may be lost or torn.
    sales::StoreJournal journal(s, kReceiptJournal);
    if (sales::writtenBeforeLastBoot(journal.read())) sales::rebuildStoreIndexes(s);
  }
  if (openReceivingTables(s)) recoverReceipt(s);
  s.t.areas().closeAll();
}

StoreOutcome storeReceived(shell::Session& s, const std::string& drivePath, const std::string& localName,
                           const TransferContents& c, const std::string& hor, double& serial) {
  const std::optional<TransferName> n = parseTransferName(baseName(drivePath));
  if (!n) return StoreOutcome::NotStored;
  rt::WorkAreas& areas = s.t.areas();
  sales::GateLock gate(areas.area(sales::area::DETASERI).path(), sales::Gate::Receipt);
  if (!gate.held()) return StoreOutcome::NotStored;
  finishCutReceipt(s);
  const rt::Date today = s.t.clock().today();
  if (alreadyReceived(s, n->agency, n->lottery, today)) return StoreOutcome::AlreadyReceived;
  sales::GateLock soldGate(areas.area(sales::area::NUM_JUGA).path(), sales::Gate::SoldAmounts, &areas);
  if (!soldGate.held()) return StoreOutcome::NotStored;
  sales::StoreJournal journal(s, kReceiptJournal);
  serial = 0;
  const sales::TicketSource src = receiptSource(s, drivePath, localName, *n, today, serial);
  const bool stored = sales::storeBets(s, betsOf(c, n->lottery), src, journal, hor, {drivePath, localName}, serial);
  areas.select(sales::area::LOTERIAS);
  return stored ? StoreOutcome::Stored : StoreOutcome::NotStored;
}

}  // namespace exchange
