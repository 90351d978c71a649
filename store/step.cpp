// A step's gates and the finishing of the journals on its tables.
#include "store/step.h"

#include <algorithm>
#include <utility>

#include "runtime/value/text.h"
#include "shell/keyline.h"
#include "shell/windows.h"
#include "shell/session.h"
#include "store/tablepath.h"

namespace store {

namespace {

}  // namespace

std::vector<std::string> windowLines(const std::vector<std::string>& lines) {
  constexpr size_t kWidth = 56;
  std::vector<std::string> out;
  for (std::string line : lines) {
    while (line.size() > kWidth) {
      size_t at = line.rfind(' ', kWidth);
      if (at == std::string::npos || at == 0) at = kWidth;
      out.push_back(line.substr(0, at));
      line = "  " + line.substr(line[at] == ' ' ? at + 1 : at);
    }
    out.push_back(line);
  }
  return out;
}

std::vector<std::string> stuckLines(const Stuck& stuck) {
  return {"Qued\xa2 sin terminar " + stuck.step, "que dej\xa2 la caja " + stuck.owner + " (" + stuck.journal + ").",
          "Al terminarlo se hall\xa2: " + stuck.met,
          "No se hizo nada. Reinicie una caja para terminarlo."};
}

std::vector<std::string> StepTables::finished() const {
  std::vector<std::string> out;
  for (const std::vector<std::string>* list : {&reads, &writes})
    for (const std::string& t : *list)
      if (std::string name = rt::upper(t); std::find(out.begin(), out.end(), name) == out.end())
        out.push_back(std::move(name));
  return out;
}

std::vector<Gate> StepTables::held() const {
  std::vector<Gate> out;
  for (const GateOn& g : gates) out.push_back(g.gate);
  return out;
}

Step::Step(shell::Session& s, const StepTables& tables, HeldWithGates withGates)
    : s_(s), tables_(tables.finished()), withGates_(std::move(withGates)) {
  for (bool again = false;; again = true) {
    // The steps written in place on these tables found at the first look made durable before the
    // gates are taken again, so that no gate waits for their syncs.
    if (again && (stuck_ = settleWrittenOn(s, tables_))) return;
    if (!takeGates(tables)) return;
    // A second time round, under the gates: a step that let its gates go once for another
    // terminal's store is not sent to the back of the queue again.
    if (again) {
      if (!finishAgain()) return;
      if (gatesAtTheirNames()) break;
      release();
      continue;
    }
    bool writtenLeft = false;
    if ((stuck_ = finishHotJournalsLeavingWritten(s_, tables_, writtenLeft, heldBack_, &namesStamp_))) return;
    // A gate taken on a file no longer at its table's name guards nothing: taken again (the name
    // looked at before the lock), with all of it, as a second time round.
    if (!gatesAtTheirNames()) {
      release();
      continue;
    }
    if (!writtenLeft) break;
    // Another terminal's step on these tables was written in place meanwhile: it is made durable
    // before this step writes over its records (a power cut must never find it to replay over
    // them), and not under this step's gates.
    release();
  }
  // The indexes the step will seek in: the terminal may have had them open for long (the sales
  // screen between tickets), and a file put at an index's name since, or an old copy of it, is
  // found here, before anything is read to decide.
  rt::WorkAreas& areas = s.t.areas();
  for (const std::string& table : tables_)
    if (const int n = areas.findAlias(table); n > 0) {
      areas.area(n).checkOrders(&namesStamp_);
      ordersChecked_.push_back(n);
    }
}

Step::~Step() { release(); }

bool Step::takeGates(const StepTables& tables) {
  for (const GateOn& g : tables.gates) {
    // The gate file is looked at again at the path it is found at.
    const std::optional<std::string> path = tablePath(s_, g.table);
    if (!path) {
      gatesHeld_ = false;
      break;
    }
    // The terminal's own descriptor of the table, the one every other gate of this terminal uses;
    // found at the table's name by the step's look for journals, which follows (gatesAtTheirNames).
    gates_.push_back(
        std::make_unique<GateLock>(*path, g.gate, &s_.t.names().keptFiles(), nullptr, rt::fs::AtName::Later));
    if (!gates_.back()->held()) {
      gatesHeld_ = false;
      break;
    }
  }
  if (gatesHeld_ && withGates_.take) {
    heldBack_ = {};
    withGatesTaken_ = true;
    withGatesHeld_ = withGates_.take(heldBack_);
  }
  if (!gatesHeld_ || !withGatesHeld_) release();
  return gatesHeld_ && withGatesHeld_;
}

bool Step::finishAgain(const HeldBack& heldBack) {
  if (!gatesHeld_ || !withGatesHeld_) return false;
  // The journals held back by the locks taken with the gates, and those of `heldBack`.
  HeldBack both = heldBack;
  if (heldBack_ && heldBack)
    both = [first = heldBack_, second = heldBack](const std::string& name, const std::vector<std::string>& subject) {
      return first(name, subject) || second(name, subject);
    };
  else if (heldBack_)
    both = heldBack_;
  stuck_ = finishHotJournalsOn(s_, tables_, false, both, &namesStamp_);
  return !stuck_;
}

bool Step::gatesAtTheirNames() {
  for (const std::unique_ptr<GateLock>& g : gates_)
    if (!g->atName(namesStamp_)) return false;
  return !withGatesTaken_ || !withGates_.atName || withGates_.atName(namesStamp_);
}

void Step::release() {
  // the last taken let go first
  if (withGatesTaken_ && withGates_.letGo) withGates_.letGo();
  withGatesTaken_ = false;
  while (!gates_.empty()) gates_.pop_back();
}

void tellStuck(shell::Session& s, const Stuck& stuck) {
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  shell::openWindow(s, 9, 10, 17, 70, "E r r o r", {}, s.g.colvauxi, s.g.coltitle, s.g.colvauxi);
  int row = 11;
  for (const std::string& line : windowLines(stuckLines(stuck))) s.t.say(row++, 12, line);
  scr.setColour(s.g.colvent);
  shell::keyLine(s, shell::kPressAKeyToGoOn);
  s.t.keyboard().wait(0);
  scr.restoreAll(saved);
}

}  // namespace store
