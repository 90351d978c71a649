// The free table browser: two names asked at the top of a cleared screen, checked to be bare
// names of files of the data directory (a name that leads to no file is said and both are asked
// again), the use written to the activity log, then the table opened shared (with its index when
// one is named, and every other index of the table kept in step) and browsed. A change of a table
// that the terminals' steps write is a step of its own: under the gates of every step that writes
// the table (and a change of a winning-numbers record under the draws it touches, as a computation
// holds its own), written through this terminal's journal, so that a stop at any of its writes
// leaves the record and its keys whole or untouched. Any other table's change is written, committed
// and released at once. Only a manager reaches it.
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
#include "dictionary/catalogue.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/fs/fs.h"
#include "runtime/indexorder/ntx_order.h"
#include "runtime/value/text.h"
#include "shell/beeps.h"
#include "shell/activitylog.h"
#include "shell/indexedopen.h"
#include "shell/keyline.h"
#include "prizes/cancelwrite.h"
#include "prizes/drawrecords.h"
#include "prizes/paymentmark.h"
#include "prizes/prizeplan.h"
#include "prizes/writefailure.h"
#include "reports/daytotals.h"
#include "shell/waitred.h"
#include "shell/windows.h"
#include "store/drawlock.h"
#include "store/gateorder.h"
#include "store/lotteryclosing.h"
#include "store/step.h"
#include "store/ticketstore.h"
#include "store/wayout.h"
#include "store/writeplan.h"

namespace settings {
namespace {

bool namePart(std::string_view part, size_t most) {
  if (part.empty() || part.size() > most) return false;
  for (const char c : part) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  }
  return true;
}

// Shows `message` on row 4 until a key; the screen then ends.
void refuse(shell::Session& s, const std::string& message) {
  doubleBeep(s);
  s.t.screen().write(4, 0, message);
  shell::pressAKey(s, 6, 0, shell::kKeyBackToMenu);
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

// A change refused because its draw is being processed at another terminal: said in a window
// until a key, the screen restored.
void drawInUse(shell::Session& s) {
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  doubleBeep(s);
  shell::openWindow(s, 10, 21, 15, 59, {}, {}, s.g.colvauxi, s.g.coltitle, s.g.colvauxi);
  scr.write(12, 23, "Este sorteo se procesa en otra caja");
  shell::pressAKey(s, 13, 32, "El cambio no se grab\xa2.  Pulse una tecla para volver a la tabla");
  scr.restoreAll(saved);
}

// What a change that the disk refused says.
const prizes::NotWrittenTexts kChangeNotWritten{"grabar el cambio. No se grab\xa2 nada.",
                                                "No se pudo grabar el cambio en el", "disco. No se grab\xa2 nada."};

// One change `c` of the table open in `a` as its step `step` (store/step.h): the draws it touches
// held first when `draws`, then the step's gates and the journals on the table finished; the
// record's bytes planned under them (the deleted mark toggled on what the record holds now) and
// written through this terminal's journal (store/writeplan.h), every index open on the area given
// its keys. The area is left on the record written. False when nothing was written: a draw in use,
// a journal that cannot be finished or a refused write, each said on the screen.
bool writeChange(shell::Session& s, rt::WorkArea& a, const store::StepTables& step, bool draws,
                 const rt::Browser::Change& c) {
  const std::vector<store::DrawId> touched = draws ? drawsOfChange(a, c) : std::vector<store::DrawId>{};
  std::vector<std::unique_ptr<store::DrawLock>> held;
  for (const store::DrawId& d : touched) {
    held.push_back(std::make_unique<store::DrawLock>(a.path(), d.first, d.second));
    if (held.back()->held()) continue;
    drawInUse(s);
    return false;
  }
  store::Step gates(s, step);
  // a computation of a draw held, found still under way, is its dying writer's
  if (gates.ready() && !touched.empty()) gates.finishAgain(store::computationsOf(touched));
  if (!gates.ready()) {
    if (gates.stuck()) store::tellStuck(s, *gates.stuck());
    return false;
  }
  store::WritePlan plan(s);
  if (c.added) {
    store::WritePlan::setField(a, plan.append(a), c.field, c.value);
  } else {
    std::string& rec = plan.change(a, a.recno());
    if (c.field.empty())
      rec[0] = rec[0] == '*' ? ' ' : '*';
    else
      store::WritePlan::setField(a, rec, c.field, c.value);
  }
  const uint32_t recno = c.added ? a.recCount() + 1 : a.recno();
  store::WritePlan::Options options;
  options.gates = step.held();
  if (!plan.run(store::changeJournal(s), {"TABLA " + a.alias(), "REGISTRO " + std::to_string(recno)}, options)) {
    prizes::tellNotWritten(s, plan.failure(), kChangeNotWritten);
    return false;
  }
  a.goTo(recno);
  return true;
}

// The index files of `table` in the catalogue that are there, other than `named` (the one the
// manager named, ".NTX" or none), opened on `a` after it, so that a change keeps every one in step;
// the area stays in the order it was opened in.
void openOtherIndexes(shell::Session& s, rt::WorkArea& a, const std::string& table, const std::string& named) {
  const std::string stem = table.substr(0, table.find('.'));
  const std::string namedStem = named.substr(0, named.find('.'));
  const int order = a.order();
  for (const dictionary::IndexEntry* e : dictionary::indexesOf(stem)) {
    if (e->index == namedStem || !s.t.names().find(e->indexFile())) continue;
    a.addOrder(rt::indexorder::NtxOrder::open(a, s.t.names(), e->index, rt::expr::Functions::standard()));
  }
  if (a.order() != order) a.setOrder(order);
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
  openOtherIndexes(s, a, table, index);
  if (!a.eof()) shell::lockRecordWaiting(s);
  rt::Browser browser(scr, s.t.keyboard(), s.t.forms(), a);
  browser.setUnlockAfterChange(true);
  const store::StepTables step = changeStep(table);
  // a table no step writes has no journal on it: its other writers write it plainly, and so does
  // the browser
  if (!step.gates.empty())
    browser.setChangeWriter([&s, &a, &step, draws = isDrawTable(table)](const rt::Browser::Change& c) {
      return writeChange(s, a, step, draws, c);
    });
  // the last row says the keys
  shell::keyLine(s, shell::kBrowseKeys);
  browser.run(1, 0, scr.maxRow() - 1, scr.maxCol());
  areas.closeAll();
}

}  // namespace settings
