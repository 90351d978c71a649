// The offer of the way out of a journal that cannot be finished, and what it did.
#include "store/wayout.h"

#include <map>
#include <set>

#include "shell/confirm.h"
#include "shell/session.h"
#include "shell/windows.h"
#include "store/step.h"

namespace store {

namespace {

// "TOTALES (2), NUM_JUGA (1)": each table once with how many of its records.
std::string counted(const std::vector<std::string>& tables) {
  std::map<std::string, int> n;
  std::vector<std::string> order;
  for (const std::string& t : tables)
    if (n[t]++ == 0) order.push_back(t);
  std::string out;
  for (const std::string& t : order) out += (out.empty() ? "" : ", ") + t + " (" + std::to_string(n[t]) + ")";
  return out;
}

void window(shell::Session& s) {
  shell::openWindow(s, 8, 10, 18, 70, "A L E R T A", {}, s.g.colvauxi, s.g.coltitle, s.g.colvauxi);
}

}  // namespace

std::vector<std::string> wayOutLines(const Stuck& stuck) {
  std::vector<std::string> lines = stuckLines(stuck);
  lines.pop_back();  // what the refusal of a step says instead of the question
  return lines;
}

std::vector<std::string> salvagedLines(const Stuck& stuck, const Salvaged& salvaged) {
  std::vector<std::string> lines{"Se termin\xa2 " + stuck.step + "."};
  if (!salvaged.moved.empty()) {
    lines.push_back("Grabados al final de su tabla:");
    lines.push_back("  " + counted(salvaged.moved));
  }
  if (!salvaged.voided.empty()) {
    lines.push_back("Anulados (calcule de nuevo sus totales):");
    lines.push_back("  " + counted(salvaged.voided));
  }
  if (salvaged.moved.empty() && salvaged.voided.empty()) lines.push_back("Se grab\xa2 todo lo que dec\xa1" "a.");
  return lines;
}

bool offerWayOut(shell::Session& s, const Stuck& stuck) {
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  window(s);
  int row = 10;
  for (const std::string& line : windowLines(wayOutLines(stuck))) s.t.say(row++, 12, line);
  s.t.say(row + 1, 12, "\xa8Terminar lo que se pueda y anular el resto?");
  const bool yes = shell::confirmYesNo(s, row + 2, 12);
  scr.restoreAll(saved);
  if (!yes) return false;
  const std::optional<Salvaged> salvaged = salvageJournal(s, stuck.journal);
  window(s);
  row = 10;
  const std::vector<std::string> lines =
      salvaged ? salvagedLines(stuck, *salvaged)
               : std::vector<std::string>{"No se pudo terminar " + stuck.step + ".", "Queda como estaba."};
  for (const std::string& line : windowLines(lines)) s.t.say(row++, 12, line);
  scr.setColour(s.g.colvent);
  s.t.keyboard().wait(0);
  scr.restoreAll(saved);
  return salvaged.has_value();
}

bool finishOrOfferWayOut(shell::Session& s, const std::vector<std::string>& tables, bool afterCut) {
  std::set<std::string> offered;
  for (;;) {
    const std::optional<Stuck> stuck = finishHotJournalsOn(s, tables, afterCut);
    if (!stuck) return true;
    // one offer a journal: one its way out could not settle stays as it is
    if (!offered.insert(stuck->journal).second || !offerWayOut(s, *stuck)) return false;
  }
}

}  // namespace store
