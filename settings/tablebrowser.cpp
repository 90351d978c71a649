// The free table browser: two names asked at the top of a cleared screen, checked to be bare
// names of files of the data directory (a name that leads to no file is said and both are asked
// again), the use written to the activity log, then the table opened shared (with its index when
// one is named) and browsed with every changed record written, committed and released at once,
// each change under the gates of every step that writes the table (and a change of a winning-numbers
// record under the draws it touches, as a computation holds its own). Only a manager reaches it.
#include "settings/tablebrowser.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/browser/browser.h"
#include "runtime/forms/field.h"
#include "runtime/fs/fs.h"
#include "runtime/value/text.h"
#include "shell/beeps.h"
#include "shell/activitylog.h"
#include "shell/indexedopen.h"
#include "prizes/cancelwrite.h"
#include "prizes/drawrecords.h"
#include "prizes/paymentmark.h"
#include "prizes/prizeplan.h"
#include "reports/daytotals.h"
#include "shell/waitred.h"
#include "shell/windows.h"
#include "store/drawlock.h"
#include "store/gateorder.h"
#include "store/lotteryclosing.h"
#include "store/step.h"
#include "store/ticketstore.h"
#include "store/wayout.h"

namespace settings {
namespace {

bool namePart(std::string_view part, size_t most) {
  if (part.empty() || part.size() > most) return false;
  for (const char c : part) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  }
  return true;
}

// Shows `message` on row 4 and waits a moment (or for a key).
void refuse(shell::Session& s, const std::string& message) {
  doubleBeep(s);
  s.t.screen().write(4, 0, message);
  s.t.keyboard().wait(4);
}

// What is missing of the table and index files the names lead to ("" when both are there).
std::string missingFile(shell::Session& s, const std::string& table, const std::string& index) {
  if (!rt::fs::exists(s.t.names(), rt::fs::withDefaultExtension(table, ".DBF")))
    return "La tabla " + table + " no existe: escriba otro nombre";
  if (!index.empty() && !rt::fs::exists(s.t.names(), rt::fs::withDefaultExtension(index, ".NTX")))
    return "El \xa1ndice " + index + " no existe: escriba otro nombre";
  return {};
}

// The step of one change of `table` (a table's name, ".DBF" or no extension): the gates of every
// step that writes it, in the order every step takes them (store/gateorder.h), and the journals on
// it finished again, so that no step decides on the table while the change is written and the
// change waits for a step that is deciding on it.
store::StepTables changeStep(const std::string& table) {
  const size_t dot = table.find('.');
  const std::string stem = table.substr(0, dot);
  if (dot != std::string::npos && table.substr(dot + 1) != "DBF") return {{}, {table}, {table}};
  // a cash line item's code is given under its own gate
  static const store::StepTables kLineItem{{{"TAB_RENG", store::Gate::LineItemCode}}, {"TAB_RENG"}, {"TAB_RENG"}};
  static const store::StepTables* const kWriters[] = {
      &store::kTicketStep,         &store::kReceiptStep,    &prizes::cancel::kCancellationStep,
      &prizes::pay::kPaymentStep,  &prizes::kComputationStep, &reports::kDayTotalsStep,
      &prizes::kTerminalTotalsStep, &store::kClosingStep,    &kLineItem};
  std::vector<store::GateOn> gates;
  for (const store::StepTables* w : kWriters) {
    if (std::find(w->writes.begin(), w->writes.end(), stem) == w->writes.end()) continue;
    for (const store::GateOn& g : w->gates)
      if (std::none_of(gates.begin(), gates.end(), [&](const store::GateOn& h) { return h.gate == g.gate; }))
        gates.push_back(g);
  }
  auto rank = [](const store::GateOn& g) {
    return std::find(std::begin(store::kGateOrder), std::end(store::kGateOrder), g.gate) - std::begin(store::kGateOrder);
  };
  std::sort(gates.begin(), gates.end(), [&](const store::GateOn& a, const store::GateOn& b) { return rank(a) < rank(b); });
  return {gates, {stem}, {stem}};
}

// True for the winning numbers' table (a table's name, ".DBF" or no extension).
bool isDrawTable(const std::string& table) { return table == "NGANADOR" || table == "NGANADOR.DBF"; }

// The draws a change of a winning-numbers record touches: the one the record holds (none for a new
// record) and the one it holds after the change.
std::vector<store::DrawId> drawsOfChange(rt::WorkArea& a, const rt::Browser::Change& c) {
  std::vector<store::DrawId> out;
  rt::Date date;
  std::string lottery;
  if (!c.added) {
    date = a.field("FECHA").asDate();
    lottery = a.field("LOTERIA").asText();
    store::addDraw(out, date, lottery);
  }
  if (c.field == "FECHA") date = c.value.asDate();
  if (c.field == "LOTERIA") lottery = c.value.asText();
  store::addDraw(out, date, lottery);
  return out;
}

// What a change holds until it is committed: the draws it touches held as a computation holds its
// draw (taken before the gates, as a computation takes its own), then its step.
struct ChangeHeld {
  std::vector<std::unique_ptr<store::DrawLock>> draws;
  std::optional<store::Step> step;
};

// A change refused because its draw is being processed at another terminal: said in a window for
// a moment (or until a key), the screen restored.
void drawInUse(shell::Session& s) {
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  doubleBeep(s);
  shell::openWindow(s, 10, 21, 14, 59, {}, {}, s.g.colvauxi, s.g.coltitle, s.g.colvauxi);
  scr.write(12, 23, "Este sorteo se procesa en otra caja");
  s.t.keyboard().wait(3);
  scr.restoreAll(saved);
}

}  // namespace

bool isBareTableName(std::string_view name) {
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos) return namePart(name, 8);
  return namePart(name.substr(0, dot), 8) && namePart(name.substr(dot + 1), 3);
}

void browseTable(shell::Session& s) {
  rt::Screen& scr = s.t.screen();
  scr.setColour(s.g.colvent);
  scr.clearAll();
  scr.setCursor(0, 0);
  s.t.forms().endForm();
  if (rt::trimRight(s.g.tipo_user) != "GERENTE") {
    refuse(s, "S\xa2lo el gerente puede usar Browse");
    return;
  }
  rt::Value baseDat = rt::Value::text(std::string(40, ' '));
  rt::Value indice = rt::Value::text(std::string(40, ' '));
  scr.write(0, 0, "Base de datos :");
  scr.write(2, 0, "       Indice :");
  rt::forms::FormInput& forms = s.t.forms();
  std::string table, index;
  // A name that leads to no file is a typing mistake: said on row 4, and the names asked again.
  for (;;) {
    forms.add(rt::forms::Field::over(0, 16, "BASE_DAT", baseDat));
    forms.add(rt::forms::Field::over(2, 16, "INDICE", indice));
    forms.read("INDAGAR");
    if (forms.lastExit() == rt::forms::Exit::Escape) return;
    table = rt::upper(rt::trim(baseDat.asText()));
    index = rt::upper(rt::trim(indice.asText()));
    if (!isBareTableName(table) || (!index.empty() && !isBareTableName(index))) {
      refuse(s, "Nombre no permitido: s\xa2lo tablas del directorio de datos");
      return;
    }
    const std::string missing = missingFile(s, table, index);
    if (missing.empty()) break;
    doubleBeep(s);
    scr.write(4, 0, rt::padRight(missing, static_cast<size_t>(scr.maxCol()) + 1));
  }
  rt::WorkAreas& areas = s.t.areas();
  areas.select(1);
  shell::logActivity(s, shell::activityNow(s, "BROWSE " + table + (index.empty() ? "" : " INDICE " + index)));
  // A step a stop left on the table is finished first: it would write its records over the changes.
  // One that cannot be finished is told with its way out; declined, the table is not opened.
  if (!store::finishOrOfferWayOut(s, {table})) return;
  areas.select(1);
  const bool open = index.empty() ? shell::useIndexed(s, table, {}) : shell::useIndexed(s, table, {index});
  if (!open) return;
  rt::WorkArea& a = areas.current();
  if (!a.eof()) shell::lockRecordWaiting(s);
  rt::Browser browser(scr, s.t.keyboard(), s.t.forms(), a);
  browser.setUnlockAfterChange(true);
  browser.setChangeGuard([&s, &a, draws = isDrawTable(table), step = changeStep(table)](
                             const rt::Browser::Change& c) -> std::shared_ptr<void> {
    auto held = std::make_shared<ChangeHeld>();
    const std::vector<store::DrawId> touched = draws ? drawsOfChange(a, c) : std::vector<store::DrawId>{};
    for (const store::DrawId& d : touched) {
      held->draws.push_back(std::make_unique<store::DrawLock>(a.path(), d.first, d.second));
      if (held->draws.back()->held()) continue;
      drawInUse(s);
      return nullptr;
    }
    held->step.emplace(s, step);
    // a computation of a draw held, found still under way, is its dying writer's
    if (held->step->ready() && !touched.empty()) held->step->finishAgain(store::computationsOf(touched));
    if (held->step->ready()) return held;
    if (held->step->stuck()) store::tellStuck(s, *held->step->stuck());
    return nullptr;
  });
  browser.run(1, 0, scr.maxRow(), scr.maxCol());
  areas.closeAll();
}

}  // namespace settings
