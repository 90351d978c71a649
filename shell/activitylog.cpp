// Appending to the activity log.
#include "shell/activitylog.h"

#include "shell/indexedopen.h"
#include "shell/timetexts.h"

namespace shell {

namespace {
// The pause between two attempts at an append whose lock another terminal holds for a moment.
constexpr double kAppendPause = 0.1;
}  // namespace

ActivityRecord activityNow(const Session& s, std::string description) {
  ActivityRecord r;
  r.descripcio = std::move(description);
  r.hora = storedTime(s.t.clock());
  r.fecha = s.t.clock().today();
  r.vendedor = s.g.nven;
  r.tipo = s.g.tipo_user;
  return r;
}

bool openActivityLog(Session& s) { return useIndexed(s, "ACCIONES", {"ACCIONES"}); }

void appendActivity(Session& s, const ActivityRecord& r) {
  rt::WorkArea& a = s.t.areas().current();
  while (!a.append()) s.t.clock().sleep(kAppendPause);
  a.setField("DESCRIPCIO", rt::Value::text(r.descripcio));
  a.setField("SERIAL", rt::Value::number(r.serial));
  a.setField("HORA_PROC", rt::Value::text(r.hora));
  a.setField("FECHA_PROC", rt::Value::date(r.fecha));
  a.setField("VENDEDOR", rt::Value::text(r.vendedor));
  a.setField("TIPO_USUAR", rt::Value::text(r.tipo));
}

void logActivity(Session& s, const ActivityRecord& r) {
  if (openActivityLog(s)) {
    appendActivity(s, r);
    s.t.areas().commitAll();
  }
  s.t.areas().closeAll();
}

}  // namespace shell
