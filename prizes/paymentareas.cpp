// The work areas of the payment screen.
#include "prizes/paymentareas.h"

#include "dictionary/keys.h"
#include "prizes/prizerecords.h"
#include "runtime/fs/fs.h"
#include "runtime/value/text.h"
#include "shell/indexedopen.h"

namespace prizes::pay {

// Each table is opened in its own area through useIndexed, and the first refused open returns
// false at once, so the areas after it stay unopened. NUM_ELIM is opened only when its file
// exists, which is why ticketCancelled checks isOpen.
bool openTables(shell::Session& s) {
  rt::WorkAreas& areas = s.t.areas();
  areas.select(kPrizes);
  if (!shell::useIndexed(s, "GANADORE", {"GANADORE", "GANADOR2", "GANADOR4"})) return false;
  areas.select(kModes);
  if (!shell::useIndexed(s, "TIPOLOTE", {"TIPOLOTE"})) return false;
  areas.select(kTickets);
  if (!shell::useIndexed(s, "SERIALES", {"SERIALES"})) return false;
  if (rt::fs::exists(s.t.names(), "NUM_ELIM.DBF")) {
    areas.select(kCancelled);
    if (!shell::useIndexed(s, "NUM_ELIM", {"NUM_ELIM"})) return false;
  }
  // Area 1 is selected again last, so the caller's seeks and skips run on GANADORE.
  areas.select(kPrizes);
  return true;
}

// False when NUM_ELIM was not opened; otherwise true only when a seek on the ticket's line key
// finds a record.
bool ticketCancelled(shell::Session& s, double ser) {
  rt::WorkArea& cancelled = s.t.areas().area(kCancelled);
  return cancelled.isOpen() && cancelled.seek(rt::Value::text(dictionary::ticketLinesKey(ser)));
}

std::string modeKeyOfCurrent(shell::Session& s) {
  const rt::WorkArea& p = s.t.areas().area(kPrizes);
  return dictionary::modeKey(p.field("LOTERIA").asText(), p.field("TIPO").asText());
}

PrizeFacts factsOfCurrent(shell::Session& s) {
  rt::WorkAreas& areas = s.t.areas();
  rt::WorkArea& modes = areas.area(kModes);
  modes.seek(rt::Value::text(modeKeyOfCurrent(s)));  // a failed seek reads 0
  rt::WorkArea& tickets = areas.area(kTickets);
  tickets.seek(dictionary::serialKey(areas.area(kPrizes).field("SERIAL").asNumber()));  // a failed seek reads the empty date
  PrizeFacts f;
  f.digits = static_cast<int>(modes.field("NO_DIGITOS").asNumber());
  // Expiry is judged from today, the ticket's FECHA and the game mode's CADUCA_DIA days, through
  // prizeExpired.
  f.expired = prizeExpired(s.t.clock().today(), tickets.field("FECHA").asDate(),
                           static_cast<int>(modes.field("CADUCA_DIA").asNumber()));
  return f;
}

}  // namespace prizes::pay
