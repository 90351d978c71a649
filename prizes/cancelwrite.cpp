// The cancellation under the cancellation gate.
//
// What a stop in the middle leaves behind: the lines already handled are deleted with their
// amounts given back; the line in hand may have given back some of its numbers' amounts; no
// cancellation record exists yet, so the ticket is not shown as cancelled and its remaining lines
// can be cancelled again.
#include "prizes/cancelwrite.h"

#include <cstdint>
#include <map>

#include "runtime/expr/keyfuncs.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "sales/gatelock.h"
#include "sales/limitcheck.h"
#include "shell/timetexts.h"

namespace prizes::cancel {

namespace {

rt::Value amount(int64_t cents) { return rt::Value::number(rt::fromCents(cents), 2); }

std::string soldKey(const Line& l, rt::Date saleDate, int number) {
  return sales::soldAmountKey(saleDate, 2, l.lottery, l.mode, number, l.sign);
}

// Every sold-amount row the lines give back to, with the amount each must give: false (and the
// lottery and number) when one is missing or holds less.
bool soldAmountsThere(shell::Session& s, const std::vector<Line>& lines, rt::Date saleDate, std::string& missing) {
  std::map<std::string, int64_t> need;
  std::map<std::string, std::string> name;
  for (const Line& l : lines)
    for (int n : l.numbers()) {
      const std::string key = soldKey(l, saleDate, n);
      need[key] += l.cents;
      name[key] = l.lottery + " " + rt::expr::NTOS(n, 3);
    }
  rt::WorkArea& sold = s.t.areas().area(kSold);
  for (const auto& [key, cents] : need) {
    if (!sold.seek(rt::Value::text(key)) || rt::toCents(sold.field("BOLIVARES").asNumber()) < cents) {
      missing = name[key];
      return false;
    }
  }
  return true;
}

void giveBack(shell::Session& s, const Line& l, rt::Date saleDate) {
  rt::WorkAreas& areas = s.t.areas();
  rt::WorkArea& sold = areas.area(kSold);
  for (int n : l.numbers()) {
    if (!sold.seek(rt::Value::text(soldKey(l, saleDate, n)))) continue;  // checked to be there
    sold.waitLock();
    const int64_t left = rt::toCents(sold.field("BOLIVARES").asNumber()) - l.cents;
    sold.setField("BOLIVARES", amount(left));
    if (left == 0) sold.markDeleted();
    sold.unlock();
  }
  rt::WorkArea& lines = areas.area(kLines);
  lines.goTo(l.recno);
  lines.waitLock();
  lines.markDeleted();
  lines.unlock();
}

void record(shell::Session& s, double ser, const std::vector<Line>& lines, int64_t cancelledCents) {
  rt::WorkAreas& areas = s.t.areas();
  const rt::Date today = s.t.clock().today();
  rt::WorkArea& ticket = areas.area(kCancelled);
  if (ticket.append()) {
    ticket.setField("SERIAL", rt::Value::number(ser, 0));
    ticket.setField("FECHA_ELIM", rt::Value::date(today));
    ticket.setField("HORA_ELIM", rt::Value::text(shell::HORA(s.t.clock())));
    ticket.setField("MONTO", amount(cancelledCents));
    ticket.setField("VENDEDOR", rt::Value::text(s.g.nven));
    ticket.unlock();
  }
  rt::WorkArea& cancelled = areas.area(kCancelledLines);
  for (const Line& l : lines) {
    if (!cancelled.append()) continue;
    cancelled.setField("FECHA", rt::Value::date(today));
    cancelled.setField("SERIAL", rt::Value::number(ser, 0));
    cancelled.setField("LOTERIA", rt::Value::text(l.lottery));
    cancelled.setField("NUMERO", rt::Value::text(l.number));
    cancelled.setField("MONTO", amount(l.cents));
    cancelled.unlock();
  }
}

// The agency-totals record of the ticket's sale date, seller and last line's lottery, deleted when
// the cancelled amount accounts for all of it.
void dropAgencyTotals(shell::Session& s, const std::vector<Line>& lines, rt::Date saleDate, int64_t cancelledCents) {
  rt::WorkArea& totals = s.t.areas().area(kAgencyTotals);
  const std::string key = rt::expr::DTON(saleDate) + lines.front().seller + lines.back().lottery;
  if (!totals.seek(rt::Value::text(key))) return;
  if (rt::toCents(totals.field("MONTO_D").asNumber()) + rt::toCents(totals.field("MONTO_F").asNumber()) !=
      cancelledCents)
    return;
  totals.waitLock();
  totals.markDeleted();
  totals.unlock();
}

}  // namespace

Result cancelTicket(shell::Session& s, double ser) {
  rt::WorkAreas& areas = s.t.areas();
  Result r;
  sales::GateLock gate(areas.area(kCancelledLines).path(), sales::Gate::Cancellation);
  if (!gate.held()) return {Outcome::GateRefused, {}};
  if (alreadyCancelled(s, ser)) return {Outcome::AlreadyCancelled, {}};
  const std::vector<Line> lines = readLines(s, ser);
  if (lines.empty()) return {Outcome::NoLines, {}};
  rt::WorkArea& tickets = areas.area(kTickets);
  tickets.seek(rt::Value::number(ser, 0));
  const rt::Date saleDate = tickets.field("FECHA").asDate();
  if (!soldAmountsThere(s, lines, saleDate, r.missing)) {
    r.outcome = Outcome::SoldMissing;
    return r;
  }
  int64_t cancelledCents = 0;
  for (const Line& l : lines) {
    cancelledCents += l.counted();
    giveBack(s, l, saleDate);
  }
  record(s, ser, lines, cancelledCents);
  dropAgencyTotals(s, lines, saleDate, cancelledCents);
  areas.commitAll();
  return r;
}

}  // namespace prizes::cancel
