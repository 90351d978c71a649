// The activity log ACCIONES: the record every writer appends (logins, type switches, the exit,
// "Ticket ganadores", power-off markers) and the way it is opened and appended to.
#pragma once
#include <string>

#include "runtime/value/date.h"
#include "shell/session.h"

namespace shell {

// One record of ACCIONES, field by field.
struct ActivityRecord {
  std::string descripcio;  // DESCRIPCIO, what happened
  double serial = 0;       // SERIAL, only a replayed power-off marker fills it
  std::string hora;        // HORA_PROC, the 12-hour time text of storedTime
  rt::Date fecha;          // FECHA_PROC, day of the event
  std::string vendedor;    // VENDEDOR, terminal id
  std::string tipo;        // TIPO_USUAR, user type
};

// A record of an event happening now at this terminal: storedTime of the clock's time, today's date,
// the terminal id nven and the current user type.
ActivityRecord activityNow(const Session& s, std::string description);

// Opens ACCIONES shared with its index file ACCIONES in the selected work area. False when the
// user gave up in the error box (the area is then closed); a missing index goes to the error box.
bool openActivityLog(Session& s);

// Appends `r` to the ACCIONES table open in the selected work area: a new record, locked (the
// append is tried again until its lock is granted, so no record is ever lost or half-written),
// with its fields assigned. Commits nothing: the caller commits or closes.
void appendActivity(Session& s, const ActivityRecord& r);

// The whole write of a record for a writer that has nothing else open: opens ACCIONES in the
// selected area, appends `r`, commits every work area and closes every table.
void logActivity(Session& s, const ActivityRecord& r);

}  // namespace shell
