// The cancellation under the cancellation and sold-amount gates, as one journalled write
// (store/writeplan.h): every record it writes is planned first, so a stop at any write leaves a
// journal that the next terminal to write its tables (or this terminal's next start-up) finishes,
// and the ticket is cancelled whole or not at all.
#include "prizes/cancelwrite.h"

#include <cerrno>
#include <cstdint>
#include <map>
#include <optional>

#include "dictionary/codes.h"
#include "dictionary/keys.h"
#include "prizes/cancelchecks.h"
#include "store/drawlock.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/timetexts.h"
#include "store/hotjournals.h"
#include "store/journal.h"
#include "store/writeplan.h"

namespace prizes::cancel {

using store::addDraw;
using store::DrawId;
using store::DrawLock;
using store::DrawsHeld;

namespace {

rt::Value amount(int64_t cents) { return rt::Value::number(rt::fromCents(cents), 2); }

std::string soldKey(const Line& l, rt::Date saleDate, int number) {
  return dictionary::soldAmountKey(saleDate, dictionary::kSalesListNumber, l.lottery, l.mode, number, l.sign);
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

using store::WritePlan;


// Every sold amount the line gives back (a row reaching 0 deleted) and the line deleted, planned.
void giveBack(shell::Session& s, WritePlan& plan, const Line& l, rt::Date saleDate) {
  rt::WorkAreas& areas = s.t.areas();
  rt::WorkArea& sold = areas.area(kSold);
  for (int n : l.numbers()) {
    if (!sold.seek(rt::Value::text(soldKey(l, saleDate, n)))) continue;  // checked to be there
    std::string& rec = plan.change(sold, sold.recno());
    const int64_t left = rt::toCents(WritePlan::field(sold, rec, "BOLIVARES").asNumber()) - l.cents;
    WritePlan::setField(sold, rec, "BOLIVARES", amount(left));
    if (left == 0) WritePlan::setDeleted(rec);
  }
  WritePlan::setDeleted(plan.change(areas.area(kLines), l.recno));
}

void record(shell::Session& s, WritePlan& plan, double ser, const std::vector<Line>& lines, int64_t cancelledCents) {
  rt::WorkAreas& areas = s.t.areas();
  const rt::Date today = s.t.clock().today();
  rt::WorkArea& ticket = areas.area(kCancelled);
  std::string& t = plan.append(ticket);
  WritePlan::setField(ticket, t, "SERIAL", rt::Value::number(ser, 0));
  WritePlan::setField(ticket, t, "FECHA_ELIM", rt::Value::date(today));
  WritePlan::setField(ticket, t, "HORA_ELIM", rt::Value::text(shell::storedTime(s.t.clock())));
  WritePlan::setField(ticket, t, "MONTO", amount(cancelledCents));
  WritePlan::setField(ticket, t, "VENDEDOR", rt::Value::text(s.g.nven));
  rt::WorkArea& cancelled = areas.area(kCancelledLines);
  for (const Line& l : lines) {
    std::string& c = plan.append(cancelled);
    WritePlan::setField(cancelled, c, "FECHA", rt::Value::date(today));
    WritePlan::setField(cancelled, c, "SERIAL", rt::Value::number(ser, 0));
    WritePlan::setField(cancelled, c, "LOTERIA", rt::Value::text(l.lottery));
    WritePlan::setField(cancelled, c, "NUMERO", rt::Value::text(l.number));
    WritePlan::setField(cancelled, c, "MONTO", amount(l.cents));
  }
}

// The agency-totals record of the ticket's sale date, seller and last line's lottery, deleted when
// the cancelled amount accounts for all of it.
void dropAgencyTotals(shell::Session& s, WritePlan& plan, const std::vector<Line>& lines, rt::Date saleDate,
                      int64_t cancelledCents) {
  rt::WorkArea& totals = s.t.areas().area(kAgencyTotals);
  const std::string key = dictionary::terminalDayKey(saleDate, lines.front().seller, lines.back().lottery);
  if (!totals.seek(rt::Value::text(key))) return;
  if (rt::toCents(totals.field("MONTO_D").asNumber()) + rt::toCents(totals.field("MONTO_F").asNumber()) !=
      cancelledCents)
    return;
  WritePlan::setDeleted(plan.change(totals, totals.recno()));
}

}  // namespace

std::string cancellationJournal(const shell::Session& s) { return rt::trim(s.g.arch_tem) + ".ELI"; }

Interrupted recoverInterrupted(shell::Session& s) {
  const std::string name = cancellationJournal(s);
  const std::optional<store::CutStep> cut = store::cutStep(s, name);
  if (!cut) return {};
  store::clearJournal(s.t.names(), name);
  return {true, cut->whole, rt::textToNumber(store::subjectValue(cut->subject, "TICKET"))};
}

Result cancelTicket(shell::Session& s, double ser) {
  rt::WorkAreas& areas = s.t.areas();
  Result r;
  // No sale changes a sold amount between the plan and its write; what a stop left on the tables
  // (a cancellation, a ticket's store, a computation) is finished before anything is read.
  store::Step step(s, kCancellationStep);
  if (!step.gatesHeld()) return {Outcome::GateRefused, {}};
  auto stuck = [&] {
    Result refused{Outcome::Stuck, {}};
    refused.stuck = step.stuck();
    return refused;
  };
  if (!step.ready()) return stuck();
  if (alreadyCancelled(s, ser)) return {Outcome::AlreadyCancelled, {}};
  std::vector<Line> lines = readLines(s, ser);
  if (lines.empty()) return {Outcome::NoLines, {}};
  // The ticket's draws held, so that no computation of them runs meanwhile; one that stopped
  // before they were held is finished now.
  std::vector<DrawId> draws;
  for (const Line& l : lines) addDraw(draws, l.date, l.lottery);
  const DrawsHeld held(s, draws, true);
  if (!held.held()) return {Outcome::DrawBusy, {}};
  if (!step.finishAgain(held.computations())) return stuck();
  if (alreadyCancelled(s, ser)) return {Outcome::AlreadyCancelled, {}};
  lines = readLines(s, ser);
  if (lines.empty()) return {Outcome::NoLines, {}};
  if (hasPrizes(s, ser)) return {Outcome::HasPrizes, {}};
  // The closing time read now, as the write is made, not when the lines were shown.
  for (const Line& l : lines) {
    if (const LineBar bar = lineBar(s, l); bar != LineBar::None)
      return {bar == LineBar::Closed ? Outcome::Closed : Outcome::ListIssued, {}};
  }
  rt::WorkArea& tickets = areas.area(kTickets);
  tickets.seek(dictionary::serialKey(ser));
  const rt::Date saleDate = tickets.field("FECHA").asDate();
  if (!soldAmountsThere(s, lines, saleDate, r.missing)) {
    r.outcome = Outcome::SoldMissing;
    return r;
  }
  int64_t cancelledCents = 0;
  WritePlan plan(s);
  for (const Line& l : lines) {
    cancelledCents += l.counted();
    giveBack(s, plan, l, saleDate);
  }
  record(s, plan, ser, lines, cancelledCents);
  dropAgencyTotals(s, plan, lines, saleDate, cancelledCents);
  WritePlan::Options options;
  options.gates = kCancellationStep.held();
  if (!plan.run(cancellationJournal(s), {"TICKET " + rt::trim(rt::numberText(ser, 8, 0))}, options))
    return {Outcome::NotWritten, {}, plan.failure()};
  return r;
}

}  // namespace prizes::cancel
