// The prize computation's writes, planned.
#include "prizes/prizeplan.h"

#include <functional>
#include <optional>

#include "runtime/fs/fs.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/session.h"
#include "store/gatelock.h"

namespace prizes {

namespace {

using store::WritePlan;

// Adds cents to a two-decimal amount field of planned record bytes.
void addPlanned(const rt::WorkArea& a, std::string& rec, const std::string& field, int64_t cents) {
  WritePlan::setField(a, rec, field, centsValue(rt::toCents(WritePlan::field(a, rec, field).asNumber()) + cents));
}

// The record this plan appends to `a` whose key in `a`'s controlling order starts with `key`.
std::string* plannedWithKey(WritePlan& plan, rt::WorkArea& a, const std::string& key) {
  rt::Order* o = a.orderAt(a.order());
  for (std::string* rec : plan.appended(a))
    if (o && a.keyOfBytes(*o, *rec).rfind(key, 0) == 0) return rec;
  return nullptr;
}

}  // namespace

void planPrize(WritePlan& plan, rt::WorkArea& g, const Prize& p) {
  std::string& rec = plan.append(g);
  WritePlan::setField(g, rec, "FECHA", rt::Value::date(p.date));
  WritePlan::setField(g, rec, "FECHA_PROC", rt::Value::date(p.computed));
  WritePlan::setField(g, rec, "NO_LISTA", rt::Value::text(kList));
  WritePlan::setField(g, rec, "SERIAL", rt::Value::number(p.serial, 0));
  WritePlan::setField(g, rec, "LOTERIA", rt::Value::text(p.lottery));
  WritePlan::setField(g, rec, "TIPO", rt::Value::text(p.mode));
  WritePlan::setField(g, rec, "LUGAR", rt::Value::number(p.place, 0));
  WritePlan::setField(g, rec, "NUMERO", rt::Value::number(p.number, 0));
  WritePlan::setField(g, rec, "SIGNO", rt::Value::text(p.sign));
  WritePlan::setField(g, rec, "PAGADO", rt::Value::logical(false));
  WritePlan::setField(g, rec, "JUGADO_POR", centsValue(p.stakeCents));
  WritePlan::setField(g, rec, "MONTO_PAGA", centsValue(p.amountCents));
  WritePlan::setField(g, rec, "VENDIDO", rt::Value::text(p.seller));
}

namespace {

// PREMIOS of the record of `a` whose key starts with `key` (in the table, or among the records this
// plan appends) takes `cents` more; when there is none, a record is appended, `fill` giving it its
// key fields.
void planAddPrizes(WritePlan& plan, rt::WorkArea& a, const std::string& key,
                   const std::function<void(std::string&)>& fill, int64_t cents) {
  std::string* rec = nullptr;
  if (a.seek(rt::Value::text(key))) {
    rec = &plan.change(a, a.recno());
  } else if (!(rec = plannedWithKey(plan, a, key))) {
    rec = &plan.append(a);
    fill(*rec);
  }
  addPlanned(a, *rec, "PREMIOS", cents);
}

}  // namespace

void planDayTotal(WritePlan& plan, rt::WorkArea& t, rt::Date date, const std::string& lottery, const std::string& mode,
                  const std::string& sign, int64_t cents) {
  planAddPrizes(plan, t, dayTotalKey(date, lottery, mode), [&](std::string& rec) {
    WritePlan::setField(t, rec, "FECHA", rt::Value::date(date));
    WritePlan::setField(t, rec, "LOTERIA", rt::Value::text(lottery));
    WritePlan::setField(t, rec, "TIPO", rt::Value::text(mode));
    WritePlan::setField(t, rec, "SIGNO", rt::Value::text(sign));
  }, cents);
}

void planTerminalTotals(WritePlan& plan, rt::WorkArea& totalcaj, rt::WorkArea& mtotales, rt::Date date,
                        const std::string& seller, const std::string& lottery, int64_t cents) {
  const std::string key = terminalTotalKey(date, seller, lottery);
  planAddPrizes(plan, totalcaj, key, [&](std::string& rec) {
    WritePlan::setField(totalcaj, rec, "FECHA", rt::Value::date(date));
    WritePlan::setField(totalcaj, rec, "LOTERIA", rt::Value::text(lottery));
    WritePlan::setField(totalcaj, rec, "VENDEDOR", rt::Value::text(seller));
  }, cents);
  if (mtotales.seek(rt::Value::text(key))) addPlanned(mtotales, plan.change(mtotales, mtotales.recno()), "PREMIOS", cents);
}

std::string computationJournal(const shell::Session& s) { return rt::trim(s.g.arch_tem) + ".PRE"; }

InterruptedDraw finishInterruptedComputations(shell::Session& s, bool takeGates) {
  InterruptedDraw out;
  std::optional<store::GateLock> dayGate, terminalGate;
  if (takeGates) {
    const auto totals = s.t.names().find("TOTALES.DBF");
    const auto terminals = s.t.names().find("TOTALCAJ.DBF");
    if (!totals || !terminals) return out;
    dayGate.emplace(*totals, store::Gate::DayTotals);
    terminalGate.emplace(*terminals, store::Gate::TerminalTotals);
    if (!dayGate->held() || !terminalGate->held()) return out;
  }
  for (const std::string& name : rt::fs::list(s.t.names(), "*.PRE")) {
    const store::PlanRecovery r = store::finishPlan(s, name);
    if (!r.found || r.pending) continue;
    store::dropPlanJournal(s, name);
    out = {true, r.whole, store::subjectValue(r.subject, "SORTEO")};
  }
  return out;
}

}  // namespace prizes
