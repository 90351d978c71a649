// The issued-list records written and deleted under their step.
#include "store/lotteryclosing.h"

#include "dictionary/keys.h"
#include "runtime/value/text.h"
#include "shell/session.h"
#include "store/writeplan.h"

namespace store {

namespace {

std::vector<std::string> subjectOf(rt::Date date, const std::string& lottery) {
  return {"LOTERIA " + rt::trimRight(lottery), "FECHA " + date.dmy()};
}

// The plan run as the step's write, through this terminal's journal.
Closing runPlan(shell::Session& s, WritePlan& plan, rt::Date date, const std::string& lottery) {
  Closing c;
  if (plan.empty()) return c;
  if (!plan.run(closingJournal(s), subjectOf(date, lottery))) {
    c.failure = plan.failure();
    return c;
  }
  c.written = true;
  return c;
}

// The step's gates taken and its journals finished (a stopped step's record replayed with its key,
// the area's index checked against the table). Nothing when the step may write, else why it may not.
std::optional<Closing> refused(Step& step) {
  if (!step.gatesHeld()) {
    Closing c;
    c.gatesHeld = false;
    return c;
  }
  if (!step.ready()) {
    Closing c;
    c.stuck = step.stuck();
    return c;
  }
  return std::nullopt;
}

}  // namespace

std::string closingJournal(const shell::Session& s) { return rt::trim(s.g.arch_tem) + ".CIE"; }

Closing closeForDay(shell::Session& s, rt::WorkArea& il, const ClosingRecord& r) {
  Step step(s, kClosingStep);
  if (std::optional<Closing> no = refused(step)) return *no;
  if (il.seek(rt::Value::text(dictionary::issuedListKey(r.date, r.lottery, r.anyMode ? "" : r.mode))))
    return {};
  WritePlan plan(s);
  // The record whole in its one write: a stop never leaves it blank or half filled.
  plan.append(il, il.recordWith({{"FECHA", rt::Value::date(r.date)},
                                 {"HORA", rt::Value::text(r.hora)},
                                 {"LOTERIA", rt::Value::text(r.lottery)},
                                 {"TIPO", rt::Value::text(r.mode)}}));
  return runPlan(s, plan, r.date, r.lottery);
}

Closing reopenForDay(shell::Session& s, rt::WorkArea& il, rt::Date date, const std::string& lottery) {
  Step step(s, kClosingStep);
  if (std::optional<Closing> no = refused(step)) return *no;
  WritePlan plan(s);
  std::vector<uint32_t> found;
  const std::string code = rt::trimRight(lottery);
  if (il.seek(rt::Value::text(dictionary::issuedListKey(date, lottery))))
    for (; !il.eof() && rt::trimRight(il.field("LOTERIA").asText()) == code && il.field("FECHA").asDate() == date;
         il.skip())
      found.push_back(il.recno());
  for (uint32_t recno : found) WritePlan::setDeleted(plan.change(il, recno));
  return runPlan(s, plan, date, lottery);
}

}  // namespace store
