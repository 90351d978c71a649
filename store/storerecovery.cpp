// Start-up's recovery of an interrupted ticket store.
#include "store/storerecovery.h"

#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/activitylog.h"
#include "shell/indexedopen.h"
#include "shell/salesareas.h"
#include "shell/session.h"
#include "shell/startupnotices.h"
#include "store/powercut.h"
#include "store/storejournal.h"
#include "store/ticketstore.h"

namespace store {
namespace {

namespace area = shell::salesarea;

bool openIn(shell::Session& s, int n, const std::string& table, std::initializer_list<std::string> indexes) {
  s.t.areas().select(n);
  return shell::useIndexed(s, table, indexes);
}

// The bets the work table holds, in file order (the order the store walked them): where an older
// journal, which does not hold the bets, leaves them.
shell::TicketLists heldBets(rt::WorkArea& work) {
  shell::TicketLists bets;
  work.setOrder(0);
  for (work.goTop(); !work.eof(); work.skip())
    bets.add(rt::padRight(work.field("LOTERIA").asText(), 3), rt::padRight(work.field("TIPO").asText(), 1),
             rt::padRight(work.field("NUMERO").asText(), 3), rt::fromCents(rt::toCents(work.field("MONTO").asNumber())),
             rt::padRight(work.field("SIGNO").asText(), 1));
  return bets;
}

void tell(shell::Session& s, const RecoveryResult& r) {
  const std::string serial = rt::trim(rt::numberText(r.serial, 8, 0));
  shell::queueStartupNotice(
      s, {"A L E R T A",
          {"Se interrumpi\xa2 la grabaci\xa2n del ticket N\xa7 " + serial + ".",
           r.completed ? "El ticket qued\xa2 grabado completo, sin imprimir."
                       : "El ticket qued\xa2 anulado: no se grab\xa2 nada de \x82l.",
           "Queda anotado en el registro de actividades."}});
}

}  // namespace

void recoverInterruptedStore(shell::Session& s) {
  StoreJournal journal(s, s.g.arch_tem);
  const JournalContents jc = journal.read();
  if (!jc.present) return;
  rt::WorkAreas& areas = s.t.areas();
  areas.closeAll();
  // The machine went down while the ticket was being stored: index pages may be lost or torn.
  if (writtenBeforeLastBoot(jc)) rebuildStoreIndexes(s);
  fitWorkTable(s);
  RecoveryResult result;
  const bool open = openIn(s, area::TIPOLOTE, "TIPOLOTE", {"TIPOLOTE"}) &&
                    openIn(s, area::SERIALES, "SERIALES", {"SERIALES", "FECHA"}) &&
                    openIn(s, area::DETASERI, "DETASERI", {"DETASERI", "DETAVEND"}) &&
                    openIn(s, area::NUM_JUGA, "NUM_JUGA", {"NUM_JUGA"}) &&
                    (areas.select(area::TEMPORAL), s.t.use(s.g.arch_tem, rt::OpenMode::Exclusive));
  if (!open) {
    areas.closeAll();
    return;
  }
  result = resumeStore(s, jc.hasBets ? jc.bets : heldBets(areas.area(area::TEMPORAL)), jc);
  areas.closeAll();
  if (!jc.sound) return;  // no serial was taken: nothing to tell
  areas.select(1);
  shell::ActivityRecord rec{"SE APAGO LA COMPUTADORA GRABANDO", jc.serial, jc.hora, rt::Date::fromDmy(jc.date),
                            s.g.nven, s.g.tipo_user};
  shell::logActivity(s, rec);
  tell(s, result);
}

}  // namespace store
