// Start-up's recovery of interrupted steps and of this terminal's ticket store.
#include "store/storerecovery.h"

#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/activitylog.h"
#include "shell/salesareas.h"
#include "shell/session.h"
#include "shell/startupnotices.h"
#include "store/hotjournals.h"
#include "store/journal.h"
#include "store/powercut.h"
#include "store/ticketstore.h"
#include "store/writeplan.h"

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

}  // namespace

void recoverInterruptedStore(shell::Session& s) {
  rt::WorkAreas& areas = s.t.areas();
  areas.closeAll();
  finishHotJournals(s, {}, true);
  fitWorkTable(s);
  const std::string name = ticketJournal(s);
  const auto path = s.t.names().find(name);
  if (!path) return;
  const JournalContents c = readJournal(*path);
  const JournalState state = c.head.state;
  if (state != JournalState::Complete && state != JournalState::Finished && state != JournalState::Void) return;
  const bool whole = state != JournalState::Void;
  areas.select(area::TEMPORAL);
  if (s.t.use(s.g.arch_tem, rt::OpenMode::Exclusive)) soldHere(s).settle(whole);
  areas.closeAll();
  clearJournal(s.t.names(), name);
  const std::string serial = subjectValue(c.subject, "TICKET");
  if (serial.empty()) return;  // a journal torn before its subject: no serial was taken
  areas.select(1);
  shell::ActivityRecord rec{"SE APAGO LA COMPUTADORA GRABANDO", rt::textToNumber(serial),
                            subjectValue(c.subject, "HORA"), rt::Date::fromDmy(subjectValue(c.subject, "FECHA")),
                            s.g.nven, s.g.tipo_user};
  shell::logActivity(s, rec);
  tell(s, serial, whole);
}

}  // namespace store
