// Storing a ticket: the ticket record first (committed), then its lines, counters and sold amounts.
//
// Write order and what a stop leaves behind:
//  - before the SERIALES record is committed: nothing of the ticket (the serial lock dies with the
//    process; the next ticket takes the same serial);
//  - after that commit (F2: before or while printing; both paths: before or among the lines): a
//    SERIALES record whose serial has fewer DETASERI lines than the ticket had, possibly none. The
//    lines that are there are whole; for the last of them the TIPOLOTE counters and the NUM_JUGA
//    amounts may be missing in part. A SERIALES record without DETASERI lines is the mark of an
//    interrupted sale (cancelling keeps its lines, deleting sales keeps only the highest record);
//  - after the final commit: the whole ticket.
#include "sales/storing.h"

#include <cstdint>

#include "runtime/keys/keyboard.h"
#include "runtime/screen/screen.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "sales/limitcheck.h"
#include "sales/gatelock.h"
#include "sales/ticketprint.h"
#include "shell/printercheck.h"
#include "shell/progress.h"
#include "shell/session.h"
#include "shell/timetexts.h"
#include "shell/waitred.h"
#include "shell/windows.h"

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

rt::Value amountValue(int64_t cents) { return rt::Value::number(rt::fromCents(cents), 2); }

std::string threeDigits(int v) {
  std::string t = std::to_string(v);
  return std::string(t.size() < 3 ? 3 - t.size() : 0, '0') + t;
}

// The numbers a bet covers: its own value, or for a run its ten numbers, "*" as 0 to 9.
std::vector<int> coveredNumbers(const std::string& text) {
  const size_t star = text.find('*');
  if (star == std::string::npos) return {numberValue(text)};
  std::vector<int> out;
  for (char d = '0'; d <= '9'; ++d) {
    std::string t = text;
    t[star] = d;
    out.push_back(numberValue(t));
  }
  return out;
}

void addToCounters(shell::Session& s, const std::string& lot, const std::string& tip, int64_t cents) {
  rt::WorkAreas& areas = s.t.areas();
  rt::WorkArea& modes = areas.area(area::TIPOLOTE);
  if (!modes.seek(rt::Value::text(lot + tip))) return;
  areas.select(area::TIPOLOTE);
  shell::WAITRED(s);
  modes.setField("ACUM_JUEGO", rt::Value::number(modes.field("ACUM_JUEGO").asNumber() + 1, 0));
  modes.setField("ACUM_MONTO", amountValue(rt::toCents(modes.field("ACUM_MONTO").asNumber()) + cents));
  if (modes.field("DESDE").asDate().empty()) modes.setField("DESDE", rt::Value::date(s.t.clock().today()));
  modes.unlock();
}

void addToSold(shell::Session& s, const std::string& lot, const std::string& tip, int number,
               const std::string& sign, int64_t cents) {
  rt::WorkAreas& areas = s.t.areas();
  rt::WorkArea& sold = areas.area(area::NUM_JUGA);
  const rt::Date today = s.t.clock().today();
  const std::string key = today.dmy() + "2" + lot + tip + threeDigits(number) + sign;
  auto addTo = [&]() {
    areas.select(area::NUM_JUGA);
    shell::WAITRED(s);
    sold.setField("BOLIVARES", amountValue(rt::toCents(sold.field("BOLIVARES").asNumber()) + cents));
    sold.unlock();
  };
  if (sold.seek(rt::Value::text(key))) return addTo();
  // A missing key is added under the gate, sought again inside it: two terminals selling the same
  // new number at once make one record that receives both amounts.
  GateLock gate(sold.path(), Gate::NewSoldRecord);
  if (sold.seek(rt::Value::text(key))) return addTo();
  if (!sold.append()) return;
  sold.setField("FECHA", rt::Value::date(today));
  sold.setField("LOTERIA", rt::Value::text(lot));
  sold.setField("TIPO", rt::Value::text(tip));
  sold.setField("NUMERO", rt::Value::number(number, 0));
  sold.setField("NO_LISTA", rt::Value::text("2"));
  sold.setField("SIGNO", rt::Value::text(sign));
  sold.setField("BOLIVARES", amountValue(cents));
  sold.unlock();
}

}  // namespace

void addToSoldAmount(shell::Session& s, const std::string& lot, const std::string& tip, int number,
                     const std::string& sign, int64_t cents) {
  addToSold(s, lot, tip, number, sign, cents);
}

bool storeTicketRecord(shell::Session& s, SalesState& st, bool lockLast, const std::string& hor) {
  rt::WorkAreas& areas = s.t.areas();
  const int keep = areas.selected();
  rt::WorkArea& serials = areas.area(area::SERIALES);
  GateLock allocation(serials.path(), Gate::Serial);
  if (!allocation.held()) return false;
  serials.setOrder(1);
  auto lastPlusOne = [&]() {
    serials.goBottom();
    if (lockLast) {
      while (!serials.lock()) serials.goBottom();
    }
    return serials.eof() ? 1.0 : serials.field("SERIAL").asNumber() + 1;
  };
  double ser = lastPlusOne();
  while (serials.seek(rt::Value::number(ser, 0))) ser = lastPlusOne();
  if (!serials.append()) {
    serials.unlock();
    areas.select(keep);
    return false;
  }
  serials.setField("SERIAL", rt::Value::number(ser, 0));
  serials.setField("FECHA", rt::Value::date(s.t.clock().today()));
  serials.setField("HORA", rt::Value::text(hor));
  serials.commit();
  serials.unlock();
  st.ser = ser;
  areas.select(keep);
  return true;
}

void storeLines(shell::Session& s, SalesState& st) {
  rt::WorkAreas& areas = s.t.areas();
  const int keep = areas.selected();
  rt::Screen& scr = s.t.screen();
  shell::WINDOW(s, 14, 9, 18, 70, "Grabando ...", {}, s.g.colvent, s.g.coltitle);
  scr.setCursorShape(rt::CursorShape::None);
  const rt::Date today = s.t.clock().today();
  rt::WorkArea& lines = areas.area(area::DETASERI);
  const int total = st.bets();
  for (int j = 0; j < total; ++j) {
    const std::string& lot = st.ticket.lot[j];
    const std::string& tip = st.ticket.tip[j];
    const std::string& num = st.ticket.num[j];
    const std::string& sig = st.ticket.sig[j];
    const int64_t cents = rt::toCents(st.ticket.bss[j]);
    if (lines.append()) {
      lines.setField("FECHA", rt::Value::date(today));
      lines.setField("SERIAL", rt::Value::number(st.ser, 0));
      lines.setField("NO_LISTA", rt::Value::text("2"));
      lines.setField("NUMERO", rt::Value::text(num));
      lines.setField("LOTERIA", rt::Value::text(lot));
      lines.setField("TIPO", rt::Value::text(tip));
      lines.setField("BOLIVARES", amountValue(cents));
      lines.setField("VENDEDOR", rt::Value::text(s.g.nven));
      lines.setField("SIGNO", rt::Value::text(sig));
      lines.unlock();
    }
    addToCounters(s, lot, tip, cents);
    for (int v : coveredNumbers(num)) addToSold(s, lot, tip, v, sig, cents);
    shell::PORC_GRAB(s, 16, 10, j + 1, total);
  }
  areas.select(keep);
}

void sortTicket(shell::Session& s, SalesState& st) {
  rt::WorkArea& work = s.t.areas().area(area::TEMPORAL);
  work.zap();  // empty already after opening; a sort given up before storing left its records
  for (int j = 0; j < st.bets(); ++j) {
    if (!work.append()) continue;
    const std::string& num = st.ticket.num[j];
    const std::string& tip = st.ticket.tip[j];
    work.setField("LOTERIA", rt::Value::text(st.ticket.lot[j]));
    work.setField("TIPO", rt::Value::text(tip));
    work.setField("NUMERO", rt::Value::text(num));
    work.setField("MONTO", rt::Value::number(st.ticket.bss[j], 2));
    work.setField("SIGNO", rt::Value::text(st.ticket.sig[j]));
    work.setField("ORDEN", rt::Value::text(num.find('*') != std::string::npos ? "3" : tip == "2" ? "2" : "1"));
    work.unlock();
  }
  shell::TicketLists sorted;
  work.setOrder(1);
  for (work.goTop(); !work.eof(); work.skip()) {
    sorted.add(rt::padRight(work.field("LOTERIA").asText(), 3), rt::padRight(work.field("TIPO").asText(), 1),
               rt::padRight(work.field("NUMERO").asText(), 3), rt::fromCents(rt::toCents(work.field("MONTO").asNumber())),
               rt::padRight(work.field("SIGNO").asText(), 1));
  }
  if (sorted.num.size() == st.ticket.num.size()) st.ticket = std::move(sorted);
}

bool SALVAR(shell::Session& s, SalesState& st) {
  AbortHeld held(s.t.keyboard());
  if (!storeTicketRecord(s, st, true, shell::HORA(s.t.clock()))) return false;
  storeLines(s, st);
  s.t.screen().restoreAll(st.prog);
  return true;
}

TicketOutcome TICKET(shell::Session& s, SalesState& st) {
  s.t.printer().setTarget(s.g.init_pto);
  if (!shell::IMPRES(s)) return TicketOutcome::Abandoned;
  AbortHeld held(s.t.keyboard());
  const shell::TicketLists entered = st.ticket;
  sortTicket(s, st);
  const std::string hor = shell::HORA(s.t.clock());
  if (!storeTicketRecord(s, st, false, hor)) {
    st.ticket = entered;
    return TicketOutcome::Abandoned;
  }
  const bool printed = printTicket(s, st, TicketToPrint{st.ser, hor});
  storeLines(s, st);
  s.t.areas().commitAll();
  s.t.screen().restoreAll(st.prog);
  return printed ? TicketOutcome::Stored : TicketOutcome::Unprinted;
}

}  // namespace sales
