// Storing a received transfer file.
//
// The whole runs under the receipt gate (one receipt at a time over all terminals), then the
// sold-amount gate and, for the serial, the serial gate: the order of the sales screen, which
// never takes the receipt gate. The ticket is written by the ticket store as a sale is, as one
// journalled write (store/ticketstore.cpp), its journal DISCOREC.JRN naming the drive's file and the
// local copy besides the ticket: the ticket record, the lines, the sold amounts, committed; the
// journal marked complete; then the file is registered as received, erased from the drive (only
// when it still holds the bytes of the local copy) and the local copy erased; last the journal is
// cleared.
// What a stop leaves behind: before the journal is on disk nothing (at most a local copy); after it
// a journal that names every record the ticket writes. The next terminal to take the sold-amount
// gate (a sale, a cancellation, a receipt) finishes it before it reads a sold amount, or any
// terminal's start-up does (store/hotjournals.h): exactly what was planned is written, whatever
// became of the local copy. The next receipt at any terminal, or a start-up, then registers and
// erases the file under the receipt gate; a journal whose plan never reached the disk whole stored
// nothing, and only the local copy goes. So each file is received once or not at all, and a retry
// stores it exactly once. Before the journal, under the gates, every amount of the file is checked
// against the fields it reaches, alone and added to the day's sold amount: a file that does not fit
// is refused whole, with nothing written.
#include "exchange/receive.h"

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <optional>

#include "dictionary/codes.h"
#include "dictionary/keys.h"
#include "dictionary/lotterycode.h"
#include "exchange/transfercheck.h"
#include "prizes/prizebound.h"
#include "runtime/dbf/codec.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/fs/fs.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/bettexts.h"
#include "shell/indexedopen.h"
#include "shell/salesareas.h"
#include "shell/startupnotices.h"
#include "shell/timetexts.h"
#include "store/drawlock.h"
#include "store/gatelock.h"
#include "store/hotjournals.h"
#include "store/journal.h"
#include "store/receivedtickets.h"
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
                        {shell::salesarea::TIPOLOTE, "TIPOLOTE", {"TIPOLOTE"}},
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

// The receipt's journal file (store/journal.h).
std::string receiptJournal() { return store::kReceiptJournalFile; }

// The register's line of a file without its serial.
std::string registerKey(rt::Date day, const std::string& agency, const std::string& lottery) {
  return store::receivedKey(day, agency, lottery);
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
    bets.push_back({lottery, r.tipJug == 2 ? "2" : "3", lineNumber(r), r.monJug, " "});
  return bets;
}

// The register of received files could not be written when a receipt settled: its ticket is
// stored, but its journal stays complete, and its file stays on the drive and in the data
// directory, until the next receipt or start-up registers it.
struct RegisterNotWritten : rt::Error {
  RegisterNotWritten() : rt::Error(rt::texts::kWrite, store::kReceivedRegister) {}
};

// A received file as a ticket: its lines name the sending agency, no game-mode counters; once
// whole the file is registered and leaves the drive and the data directory, once void only the
// local copy goes. `serial` is read when the ticket settles.
store::TicketSource receiptSource(shell::Session& s, const std::string& drivePath, const std::string& localName,
                                  const TransferName& n, rt::Date day, const double& serial) {
  std::string key = n.agency.empty() ? std::string() : registerKey(day, n.agency, n.lottery);
  return {n.agency, false, [&s, drivePath, localName, key, &serial](bool whole) {
            const rt::fs::Names& names = s.t.names();
            if (whole && !key.empty()) {
              if (!store::registerReceived(names, key, serial)) throw RegisterNotWritten();
              if (rt::fs::sameContents(names, drivePath, localName)) {
                // gone from the drive for good before the journal is cleared: a power cut after the
                // clearing never leaves the file there, registered. A failed erase or sync of the
                // drive keeps nothing back (the diskette may be gone by a next try): such a file,
                // found again, is refused as received already, its register line standing.
                const std::optional<std::string> onDrive = names.find(drivePath);
                if (rt::fs::erase(names, drivePath) && onDrive) names.files().syncDirectoryOf(*onDrive);
              }
            }
            // A local copy that stays is only a spare numbered file: the next copy takes another name.
            if (!localName.empty()) rt::fs::erase(names, localName);
          }};
}

// True when `cents` can be written into the numeric field `name` of `a`.
bool fits(const rt::WorkArea& a, const char* name, rt::Money amount) {
  const int pos = a.fieldIndex(name);
  return pos != 0 && rt::dbf::numberFits(a.fieldDef(pos), amount.number());
}

std::string lineTooWide(const std::string& number) {
  return "el monto del n\xa3mero " + rt::trim(number) + " no cabe en la venta";
}
std::string soldTooWide(const std::string& number) {
  return "el n\xa3mero " + rt::trim(number) + " con lo ya vendido no cabe en la venta";
}
std::string prizeTooWide(const std::string& number) {
  return "el premio del n\xa3mero " + rt::trim(number) + " no se podr\xa1" "a pagar";
}

// The notice that tells at start-up that a cut receipt could not be finished (`why`); it is tried
// again by the next receipt or start-up.
void tellUnfinished(shell::Session& s, const std::string& why) {
  shell::queueStartupNotice(s, {"A L E R T A",
                                {"Una recepci\xa2n interrumpida no se pudo terminar:", why,
                                 "Se intentar\xa0 de nuevo al recibir o al iniciar."}});
}

// Under the receipt gate: the receipt DISCOREC.JRN tells of, when a stop cut it, finished
// (store/hotjournals.h), then settled: a whole ticket's file registered and erased from the drive
// and its local copy erased, a void one's local copy erased; the journal cleared. False when it
// could not be finished: its journal stays.
bool finishCutReceipt(shell::Session& s, bool afterCut) {
  const std::string name = receiptJournal();
  const std::optional<store::CutStep> cut = store::cutStep(s, name, afterCut);
  if (!cut) {  // none, or one that could not be finished
    const auto path = s.t.names().find(name);
    return !path || store::readJournalHead(*path).state != store::JournalState::Pending;
  }
  // The journal names the files the receipt erases: only names of the kind it makes are taken (a
  // transfer file at the diskette's root, a local copy in the data directory).
  std::string drivePath = store::subjectValue(cut->subject, "ARCHIVO");
  std::string localName = store::subjectValue(cut->subject, "COPIA");
  if (!isDriveTransferPath(drivePath)) drivePath.clear();
  if (!isLocalCopyName(localName)) localName.clear();
  const double serial = rt::textToNumber(store::subjectValue(cut->subject, "TICKET"));
  const TransferName n = parseTransferName(baseName(drivePath)).value_or(TransferName{});
  const store::TicketSource src = receiptSource(s, drivePath, localName, n,
                                                rt::Date::fromDmy(store::subjectValue(cut->subject, "FECHA")), serial);
  try {
    src.settle(cut->whole);
  } catch (const RegisterNotWritten&) {
    return false;  // the journal stays complete for the next try
  }
  store::clearJournal(s.t.names(), name);
  return true;
}

}  // namespace

bool alreadyReceived(shell::Session& s, const std::string& agency, const std::string& lottery, rt::Date day) {
  return store::registered(s.t.names(), registerKey(day, agency, lottery));
}

std::string amountProblem(shell::Session& s, const TransferContents& c, const std::string& lottery, rt::Date day) {
  const rt::WorkArea& lines = s.t.areas().area(shell::salesarea::DETASERI);
  rt::WorkArea& sold = s.t.areas().area(shell::salesarea::NUM_JUGA);
  std::map<std::pair<std::string, std::string>, rt::Money> added;  // (mode, number text) -> amount
  rt::WorkArea& modes = s.t.areas().area(shell::salesarea::TIPOLOTE);
  for (const TransferRecord& r : storedRecords(c)) {
    if (!fits(lines, "BOLIVARES", r.monJug)) return lineTooWide(lineNumber(r));
    const std::string mode = r.tipJug == 2 ? "2" : "3";
    // No line is taken whose prize could not be recorded and paid.
    modes.seek(rt::Value::text(dictionary::modeKey(lottery, mode)));
    if (prizes::PrizePrices::of(modes).largest(r.monJug) > prizes::mostPrize()) return prizeTooWide(lineNumber(r));
    added[{mode, lineNumber(r)}] += r.monJug;
  }
  for (const auto& [key, amount] : added) {
    const std::string k = dictionary::soldAmountKey(day, dictionary::kSalesListNumber, lottery, key.first,
                                                    shell::numberValue(key.second), " ");
    const rt::Money stored = sold.seek(rt::Value::text(k)) ? sold.amount("BOLIVARES") : rt::Money();
    if (!fits(sold, "BOLIVARES", stored + amount)) return soldTooWide(key.second);
  }
  return {};
}

bool isLocalCopyName(const std::string& name) { return rt::fs::wildcardMatch(std::string(kLocalCopyPrefix) + "????.DBF", name); }

bool recoverReceipt(shell::Session& s) {
  store::GateLock gate(s.t.areas().area(shell::salesarea::DETASERI).path(), store::Gate::Receipt);
  return gate.held() && finishCutReceipt(s, false);
}

void recoverReceiptAtStartup(shell::Session& s) {
  const auto journal = s.t.names().find(receiptJournal());
  if (!journal) return;
  const store::JournalState state = store::readJournalHead(*journal).state;
  if (state == store::JournalState::None || state == store::JournalState::Cleared) return;
  s.t.areas().closeAll();
  const auto lines = s.t.names().find("DETASERI.DBF");
  if (!lines) return;
  store::GateLock gate(*lines, store::Gate::Receipt);
  // Neither finished nor voided: the journal stays for the next receipt or start-up, and this
  // terminal goes on starting.
  if (gate.held() && !finishCutReceipt(s, true))
    tellUnfinished(s, "no se pudo grabar en las tablas de ventas");
  s.t.areas().closeAll();
}

namespace {

// Under the receipt and sold-amount gates: the store of a tested file.
StoreOutcome storeUnderGates(shell::Session& s, const std::string& drivePath, const std::string& localName,
                             const TransferContents& c, const std::string& hor, double& serial,
                             std::string& refusal) {
  const std::optional<TransferName> n = parseTransferName(baseName(drivePath));
  if (!n) return StoreOutcome::NotStored;
  rt::WorkAreas& areas = s.t.areas();
  // One receipt at a time, no sale meanwhile; what a stop left on the tables finished first.
  store::Step step(s, store::kReceiptStep);
  if (!step.ready()) {
    if (step.stuck()) refusal = store::stuckLines(*step.stuck()).front();
    return StoreOutcome::NotStored;
  }
  if (!finishCutReceipt(s, false)) return StoreOutcome::NotStored;
  const rt::Date today = s.t.clock().today();
  if (alreadyReceived(s, n->agency, n->lottery, today)) return StoreOutcome::AlreadyReceived;
  // The file stored is the one read now, under the gates: tested again.
  rt::WorkArea file(s.t.names());
  const TransferContents now = readTransfer(file, s.t.names(), localName);
  file.close();
  refusal = transferProblem(baseName(drivePath), now, s.g.no_agencia);
  if (refusal.empty() && (now.summary.fecha != today || now.numbers.size() != c.numbers.size()))
    refusal = "cambi\xa2 en el disco.";
  if (!refusal.empty()) return StoreOutcome::Refused;
  // Its lottery still selling: its closing time, then its draw with the draw held.
  rt::WorkArea& lotteries = areas.area(shell::salesarea::LOTERIAS);
  lotteries.setOrder(1);
  if (!lotteries.seek(rt::Value::text(dictionary::lotteryKey(n->lottery))) ||
      shell::hasClosed(lotteries.field("HORA_CIERR").asText(), s.t.clock())) {
    refusal = "su hora de cierre ya pas\xa2.";
    return StoreOutcome::Refused;
  }
  const std::vector<shell::Bet> bets = betsOf(now, n->lottery);
  store::DrawsHeld draws(s, {});
  if (!store::holdDrawsOfToday(s, step, draws, {{n->lottery, "3", "000", rt::Money(), " "}})) return StoreOutcome::NotStored;
  if (store::drawEntered(s, today, n->lottery)) {
    refusal = "su sorteo ya se registr\xa2.";
    return StoreOutcome::Refused;
  }
  // Every amount against the fields it reaches, before anything is written.
  refusal = amountProblem(s, now, n->lottery, today);
  if (!refusal.empty()) return StoreOutcome::Refused;
  serial = 0;
  const store::TicketSource src = receiptSource(s, drivePath, localName, *n, today, serial);
  bool stored = false;
  try {
    stored = store::storeBets(s, bets, src, receiptJournal(), hor, {"ARCHIVO " + drivePath, "COPIA " + localName},
                              serial);
  } catch (const RegisterNotWritten&) {
    areas.select(shell::salesarea::LOTERIAS);
    return StoreOutcome::StoredNotRegistered;
  }
  areas.select(shell::salesarea::LOTERIAS);
  return stored ? StoreOutcome::Stored : StoreOutcome::NotStored;
}

}  // namespace

StoreOutcome storeReceived(shell::Session& s, const std::string& drivePath, const std::string& localName,
                           const TransferContents& c, const std::string& hor, double& serial, std::string& refusal) {
  return storeUnderGates(s, drivePath, localName, c, hor, serial, refusal);
}

}  // namespace exchange
