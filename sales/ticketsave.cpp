// Saving the ticket in progress from the sales screen: F8 stores it, F2 sorts, stores and prints
// it; the store itself (write order, what a stop leaves behind) is store/ticketstore.cpp.
#include "sales/ticketsave.h"

#include <cerrno>
#include <optional>
#include <vector>

#include "dictionary/lotterycode.h"
#include "runtime/keys/keyboard.h"
#include "runtime/printer/device_map.h"
#include "runtime/printer/printer.h"
#include "runtime/screen/screen.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "sales/availability.h"
#include "sales/limitcheck.h"
#include "sales/ticketprint.h"
#include "shell/bettexts.h"
#include "shell/errorwindow.h"
#include "shell/printercheck.h"
#include "shell/progress.h"
#include "shell/session.h"
#include "shell/timetexts.h"
#include "shell/windows.h"
#include "store/drawlock.h"
#include "store/hotjournals.h"
#include "store/journal.h"
#include "store/step.h"
#include "store/ticketstore.h"

namespace sales {

namespace {

// Alt-C does not stop the program while a ticket is being stored.
class AbortHeld {
 public:
  explicit AbortHeld(rt::Keyboard& kb) : kb_(kb), was_(kb.abortEnabled()) { kb_.setAbortEnabled(false); }
  ~AbortHeld() { kb_.setAbortEnabled(was_); }
  AbortHeld(const AbortHeld&) = delete;
  AbortHeld& operator=(const AbortHeld&) = delete;

 private:
  rt::Keyboard& kb_;
  bool was_;
};

// Why a ticket was not stored, until a key: a full disk, or a table that could not be written.
void tellNotStored(shell::Session& s, int failure) {
  if (failure == ENOSPC)
    shell::showErrorUntilKey(s, "Disco lleno: no hay espacio para", "grabar el ticket. No se grab\xa2 nada.");
  else
    shell::showErrorUntilKey(s, "No se pudo grabar el ticket en el", "disco. No se grab\xa2 nada.");
}

}  // namespace

StoreResult storeTicket(shell::Session& s, SalesState& st, const std::string& hor, bool printing,
                        std::vector<LimitNote>* notesLeft, std::vector<ClosedLottery>* closedLeft) {
  AbortHeld held(s.t.keyboard());
  rt::WorkAreas& areas = s.t.areas();
  const int keep = areas.selected();
  struct Reselect {
    rt::WorkAreas& a;
    int n;
    ~Reselect() { a.select(n); }
  } reselect{areas, keep};
  // A store, receipt, cancellation or computation a stop left on the tables the ticket reads and
  // writes is finished before anything of them is read; the draws of the ticket's lotteries are
  // held with the gates, so that no computation of them runs between the look at the draw and the
  // store (and one that stopped is finished by the same look).
  std::optional<store::DrawsHeld> draws;
  store::Step step(s, store::kTicketStep, store::drawsOfTodayWithGates(s, draws, st.ticket));
  auto release = [&] { step.release(); };  // no lock is held while the seller reads the messages
  if (!step.ready()) {
    release();
    if (step.stuck()) store::tellStuck(s, *step.stuck());
    else tellNotStored(s, 0);
    return StoreResult::Failed;
  }
  // A lottery that closed (its time, an issued list, an entered draw) since its bets were typed:
  // its bets leave the ticket and nothing is stored.
  if (const std::vector<ClosedLottery> closed = closedLotteries(s, st); !closed.empty()) {
    release();
    if (closedLeft) *closedLeft = closed;
    else refuseClosedBets(s, st, closed);
    return StoreResult::Refused;
  }
  // The bets as they were entered: the ticket's earlier bets count as sold in that order.
  // The sold-amount records the check finds are those the store changes: both under the gate.
  store::SoldRecords soldFound;
  const std::vector<LimitNote> notes = finalCheck(s, st, step.ordersChecked(), &step.namesStamp(), &soldFound);
  if (!notes.empty()) {
    release();
    if (notesLeft) *notesLeft = notes;
    else showLimitNotes(s, notes);
    return StoreResult::Refused;
  }
  if (printing) sortTicket(s, st);
  const store::TicketSource src = store::soldHere(s);
  const rt::Date today = s.t.clock().today();
  store::StoreProgress progress;
  progress.keep = printing;
  progress.durableLater = true;
  progress.soldFound = &soldFound;
  progress.namesSeen = &step.namesStamp();
  progress.begun = [&] {
    // The power-off record this ticket would leave (the start-up writes it after a stop).
    s.g.abierta1 = "SE APAGO LA COMPUTADORA GRABANDO";
    s.g.abierta2 = st.serial;
    s.g.abierta3 = hor;
    s.g.abierta4 = today;
    s.g.abierta5 = s.g.nven;
    s.g.abierta6 = s.g.tipo_user;
    shell::ventWindow(s, 14, 9, 18, 70, "Grabando ...");
    s.t.screen().setCursorShape(rt::CursorShape::None);
  };
  progress.stored = [&](size_t done, size_t total) {
    shell::drawProgressStep(s, 16, 10, static_cast<double>(done), static_cast<double>(total));
  };
  const std::vector<std::string> subject = printing ? std::vector<std::string>{"IMPRIMIR"} : std::vector<std::string>{};
  if (!store::storeBets(s, st.ticket, src, store::ticketJournal(s), hor, subject, st.serial, &progress)) {
    release();
    tellNotStored(s, progress.failure);
    return StoreResult::Failed;
  }
  return StoreResult::Stored;
}

void sortTicket(shell::Session& s, SalesState& st) {
  rt::WorkArea& work = s.t.areas().area(area::TEMPORAL);
  // The work table's fields, each found by its name once, when first wanted (a field it lacks
  // fails there as the name would).
  struct Field {
    const char* name;
    int pos = 0;
  };
  Field lottery{"LOTERIA"}, mode{"TIPO"}, number{"NUMERO"}, amount{"MONTO"}, sign{"SIGNO"}, order{"ORDEN"};
  auto at = [&work](Field& f) {
    if (f.pos == 0) {
      f.pos = work.fieldIndex(f.name);
      if (f.pos == 0) throw rt::Error(rt::texts::kNoField, f.name);
    }
    return f.pos;
  };
  work.zap();  // empty already after opening; a sort given up before storing left its records
  for (int j = 0; j < st.bets(); ++j) {
    if (!work.append()) continue;
    const shell::Bet& bet = st.ticket[j];
    const std::string& num = bet.number;
    const std::string& tip = bet.mode;
    work.setField(at(lottery), rt::Value::text(bet.lottery));
    work.setField(at(mode), rt::Value::text(tip));
    work.setField(at(number), rt::Value::text(num));
    work.setAmount(at(amount), bet.amount);
    work.setField(at(sign), rt::Value::text(bet.sign));
    work.setField(at(order), rt::Value::text(shell::isRun(num) ? "3" : tip == "2" ? "2" : "1"));
    work.unlock();
  }
  std::vector<shell::Bet> sorted;
  sorted.reserve(st.ticket.size());
  work.setOrder(1);
  for (work.goTop(); !work.eof(); work.skip()) {
    sorted.push_back({dictionary::lotteryCode(work.field(at(lottery)).asText()), rt::padRight(work.field(at(mode)).asText(), 1),
                      rt::padRight(work.field(at(number)).asText(), 3),
                      work.amount(at(amount)),
                      rt::padRight(work.field(at(sign)).asText(), 1)});
  }
  if (sorted.size() == st.ticket.size()) st.ticket = std::move(sorted);
}

bool storeTicketUnprinted(shell::Session& s, SalesState& st) {
  const StoreResult r = storeTicket(s, st, shell::storedTime(s.t.clock()));
  if (r != StoreResult::Stored) return false;
  s.t.screen().restoreAll(st.emptyScreen);
  return true;
}

bool printerLookStands(shell::Session& s) {
  const rt::Printer& printer = s.t.printer();
  const std::optional<std::string> device = rt::printer::DeviceMap::canonicalDevice(s.g.init_pto);
  return device && !printer.targetIsTextFile() && printer.target() == *device;
}

TicketOutcome storeAndPrintTicket(shell::Session& s, SalesState& st, bool printerFoundReady) {
  rt::Printer& printer = s.t.printer();
  // F2 has just found its printer ready: when the ticket's printer is that same device, that look
  // stands for this one (nothing was waited for between them).
  const bool sameDevice = printerLookStands(s);
  printer.setTarget(s.g.init_pto);
  if (!(printerFoundReady && sameDevice) && !shell::waitForPrinter(s)) return TicketOutcome::Abandoned;
  const std::vector<shell::Bet> entered = st.ticket;
  const std::string hor = shell::storedTime(s.t.clock());
  std::vector<LimitNote> notes;
  std::vector<ClosedLottery> closed;
  const StoreResult stored = storeTicket(s, st, hor, true, &notes, &closed);
  // The closed lotteries and the final check's notes wait for their keys as the seller's other
  // messages do (Alt-C as ever).
  if (!closed.empty()) refuseClosedBets(s, st, closed);
  showLimitNotes(s, notes);
  AbortHeld held(s.t.keyboard());
  switch (stored) {
    case StoreResult::Stored: break;
    case StoreResult::Refused: return TicketOutcome::Refused;
    case StoreResult::Failed:
      st.ticket = entered;
      return TicketOutcome::Abandoned;
  }
  const bool printed = printTicket(s, st, TicketToPrint{st.serial, hor});
  // Printed (or its printer failure told and left): nothing is owed of the ticket any more. Its
  // tables are made durable while the seller serves the next customer (settleLastTicket); so is
  // its journal ended then when another terminal is making them durable now.
  st.journalToEnd = !store::endKeptJournal(s.t.names(), store::ticketJournal(s), false);
  s.t.screen().restoreAll(st.emptyScreen);
  return printed ? TicketOutcome::Stored : TicketOutcome::Unprinted;
}

void settleLastTicket(shell::Session& s, SalesState& st) {
  if (st.journalToEnd) store::endKeptJournal(s.t.names(), store::ticketJournal(s));
  st.journalToEnd = false;
  store::settleWritten(s, store::ticketJournal(s));
}

}  // namespace sales
