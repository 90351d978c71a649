// Marking a ticket's prizes paid under the payment gate.
#include "prizes/paymentmark.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dictionary/keys.h"
#include "dictionary/lotterycode.h"
#include "prizes/paymentareas.h"
#include "prizes/prizerecords.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "store/hotjournals.h"
#include "store/journal.h"
#include "store/writeplan.h"

namespace prizes::pay {

namespace {

using PayList = std::vector<std::pair<std::string, int64_t>>;

int64_t& entry(PayList& list, const std::string& key) {
  for (auto& e : list)
    if (e.first == key) return e.second;
  list.emplace_back(key, 0);
  return list.back().second;
}

}  // namespace

std::string paymentJournal(const shell::Session& s) { return rt::trim(s.g.arch_tem) + ".PAG"; }

Owed finishInterruptedPayments(shell::Session& s) {
  const std::string name = paymentJournal(s);
  const std::optional<store::CutStep> cut = store::cutStep(s, name);
  if (!cut) return {};
  if (!cut->whole) {  // nothing was paid: no receipt is owed
    store::clearJournal(s.t.names(), name);
    return {};
  }
  Owed owed;
  owed.owed = true;
  owed.serial = rt::textToNumber(store::subjectValue(cut->subject, "TICKET"));
  owed.cents = static_cast<int64_t>(rt::textToNumber(store::subjectValue(cut->subject, "MONTO")));
  return owed;
}

void receiptDone(shell::Session& s) { store::clearJournal(s.t.names(), paymentJournal(s)); }

Marked markTicketPaid(shell::Session& s, double ser, const std::vector<DrawId>& listed) {
  rt::WorkAreas& areas = s.t.areas();
  rt::WorkArea& prizes = areas.area(kPrizes);
  Marked m;
  PayList list;
  // One terminal at a time pays a ticket; what a stop left on the prizes and counters first (a
  // payment: its prizes are paid; a computation: its prizes are there).
  store::Step step(s, kPaymentStep);
  if (!step.gatesHeld()) return m;
  if (!step.ready()) {
    m.stuck = step.stuck();
    return m;
  }
  // The draws of the ticket held (those of its lines, which alone can give it a prize, and those its
  // prize records name), so that no computation of them runs meanwhile; a computation of one that
  // stopped before its hold is finished then, which may name a draw more.
  const rt::Value key = dictionary::serialKey(ser);
  DrawsHeld held(s, {});
  std::vector<DrawId> draws = listed;
  for (const DrawId& d : store::drawsOfTicket(s, ser)) addDraw(draws, d.first, d.second);
  for (;;) {
    for (prizes.seek(key); !prizes.eof() && prizes.field("SERIAL").asNumber() == ser; prizes.skip())
      addDraw(draws, prizes.field("FECHA").asDate(), prizes.field("LOTERIA").asText());
    if (!held.add(s, draws, true)) {
      m.busy = true;
      return m;
    }
    if (!step.finishAgain(held.computations())) {
      m.stuck = step.stuck();
      return m;
    }
    bool more = false;
    for (prizes.seek(key); !more && !prizes.eof() && prizes.field("SERIAL").asNumber() == ser; prizes.skip()) {
      const DrawId d{prizes.field("FECHA").asDate(), dictionary::lotteryCode(prizes.field("LOTERIA").asText())};
      more = std::find(draws.begin(), draws.end(), d) == draws.end();
    }
    if (!more) break;
  }
  store::WritePlan plan(s);
  for (prizes.seek(key); !prizes.eof() && prizes.field("SERIAL").asNumber() == ser; prizes.skip()) {
    int64_t& amount = entry(list, modeKeyOfCurrent(s));
    if (prizes.field("PAGADO").asLogical()) continue;
    const bool expired = factsOfCurrent(s).expired;
    std::string& rec = plan.change(prizes, prizes.recno());
    if (expired) {
      markExpired(s, prizes, rec);
    } else {
      const int64_t cents = rt::toCents(prizes.field("MONTO_PAGA").asNumber());
      markPaid(s, prizes, rec);
      amount += cents;
      m.paidCents += cents;
    }
    ++m.records;
  }
  if (m.records == 0) return m;
  rt::WorkArea& modes = areas.area(kModes);
  for (const auto& [modeKey, cents] : list) {
    if (!modes.seek(rt::Value::text(modeKey))) continue;  // no game mode: nothing to store into
    store::WritePlan::setField(modes, plan.change(modes, modes.recno()), "ACUM_PAGAD",
                               rt::Value::number(rt::fromCents(cents), 2));
  }
  const std::string serial = rt::trim(rt::numberText(ser, 8, 0));
  store::WritePlan::Options options;
  options.keep = true;
  if (!plan.run(paymentJournal(s), {"TICKET " + serial, "MONTO " + std::to_string(m.paidCents)}, options)) {
    Marked refused;
    refused.failure = plan.failure();
    return refused;
  }
  return m;
}

}  // namespace prizes::pay
