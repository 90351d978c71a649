// Start-up's recovery of interrupted steps and of this terminal's ticket store.
#include "store/storerecovery.h"

#include <algorithm>

#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/activitylog.h"
#include "shell/salesareas.h"
#include "shell/session.h"
#include "shell/startupnotices.h"
#include "store/hotjournals.h"
#include "store/journal.h"
#include "store/lotteryclosing.h"
#include "store/powercut.h"
#include "store/ticketstore.h"
#include "store/wayout.h"

namespace store {
namespace {

namespace area = shell::salesarea;

void tell(shell::Session& s, const std::string& serial, bool whole) {
  shell::queueStartupNotice(
      s, {"A L E R T A",
          {"Se interrumpi\xa2 la grabaci\xa2n del ticket N\xa7 " + serial + ".",
           whole ? "El ticket qued\xa2 grabado completo, sin imprimir."
                 : "El ticket qued\xa2 anulado: no se grab\xa2 nada de \x82l.",
           "Queda anotado en el registro de actividades."}});
}

// A change of a table in the table browser that a stop cut: what became of it, over the main screen.
void tellChange(shell::Session& s, const CutStep& cut) {
  shell::queueStartupNotice(
      s, {"A L E R T A",
          {"Se interrumpi\xa2 el cambio de " + subjectValue(cut.subject, "TABLA") + ", registro " +
               subjectValue(cut.subject, "REGISTRO") + ".",
           cut.whole ? "El cambio qued\xa2 grabado completo." : "No se grab\xa2 nada del cambio."}});
}

}  // namespace

std::optional<CutTicket> recoverInterruptedStore(shell::Session& s) {
  rt::WorkAreas& areas = s.t.areas();
  areas.closeAll();
  // One that cannot be finished is told, with its way out offered.
  finishOrOfferWayOut(s, {}, true);
  // A change in the table browser is told, as the manager may have seen it on the screen or not.
  if (const std::optional<CutStep> change = cutStep(s, changeJournal(s))) {
    tellChange(s, *change);
    clearJournal(s.t.names(), changeJournal(s));
  }
  // The totals and the issued lists leave nothing to tell: a stop of theirs finished above is done
  // with.
  for (const std::string& quiet : {totalsJournal(s), closingJournal(s)}) {
    const std::optional<std::string> path = s.t.names().find(quiet);
    if (!path) continue;
    const JournalState state = readJournalHead(*path).state;
    if (state == JournalState::Finished || state == JournalState::Void || state == JournalState::Complete)
      clearJournal(s.t.names(), quiet);
  }
  fitWorkTable(s);
  const std::string name = ticketJournal(s);
  const std::optional<CutStep> cut = cutStep(s, name);
  if (!cut) return std::nullopt;
  areas.select(area::TEMPORAL);
  if (s.t.use(s.g.arch_tem, rt::OpenMode::Exclusive)) soldHere(s).settle(cut->whole);
  areas.closeAll();
  clearJournal(s.t.names(), name);
  const std::string serial = subjectValue(cut->subject, "TICKET");
  if (serial.empty()) return std::nullopt;  // a journal torn before its subject: no serial was taken
  areas.select(1);
  shell::ActivityRecord rec{"SE APAGO LA COMPUTADORA GRABANDO", rt::textToNumber(serial),
                            subjectValue(cut->subject, "HORA"), rt::Date::fromDmy(subjectValue(cut->subject, "FECHA")),
                            s.g.nven, s.g.tipo_user};
  shell::logActivity(s, rec);
  tell(s, serial, cut->whole);
  const bool toPrint = std::find(cut->subject.begin(), cut->subject.end(), "IMPRIMIR") != cut->subject.end();
  return CutTicket{rec.serial, cut->whole, toPrint};
}

}  // namespace store
