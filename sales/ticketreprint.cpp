// The start-up's offer of a stored ticket that was never printed.
#include "sales/ticketreprint.h"

#include <optional>
#include <string>
#include <utility>

#include "dictionary/keys.h"
#include "dictionary/lotterycode.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "sales/defaultlottery.h"
#include "sales/salestate.h"
#include "sales/ticketprint.h"
#include "shell/confirm.h"
#include "shell/indexedopen.h"
#include "shell/printercheck.h"
#include "shell/session.h"
#include "shell/windows.h"
#include "store/storerecovery.h"

namespace sales {

namespace {

// The ticket `ser` as stored: its lines (in their stored order, which is the printed one) into
// st.ticket and its time into `hor`. False when it has no ticket record or no line.
bool readStoredTicket(shell::Session& s, double ser, SalesState& st, std::string& hor) {
  rt::WorkAreas& areas = s.t.areas();
  areas.select(area::SERIALES);
  if (!shell::useIndexed(s, "SERIALES", {"SERIALES"})) return false;
  rt::WorkArea& tickets = areas.current();
  if (!tickets.seek(dictionary::serialKey(ser))) return false;
  hor = tickets.field("HORA").asText();
  areas.select(area::DETASERI);
  if (!shell::useIndexed(s, "DETASERI", {"DETASERI"})) return false;
  rt::WorkArea& lines = areas.current();
  for (lines.seek(dictionary::serialKey(ser)); !lines.eof() && lines.field("SERIAL").asNumber() == ser; lines.skip())
    st.ticket.push_back({dictionary::lotteryCode(lines.field("LOTERIA").asText()),
                         rt::padRight(lines.field("TIPO").asText(), 1), rt::padRight(lines.field("NUMERO").asText(), 3),
                         lines.amount("BOLIVARES"),
                         rt::padRight(lines.field("SIGNO").asText(), 1)});
  return !st.ticket.empty();
}

// The tables the ticket's print reads besides its lines (lottery names, game modes, names of
// numbers), open in the sales screen's areas.
bool openPrintTables(shell::Session& s) {
  static const std::pair<int, const char*> kTables[] = {
      {area::LOTERIAS, "LOTERIAS"}, {area::TIPOLOTE, "TIPOLOTE"}, {area::DESC_NUM, "DESC_NUM"}};
  for (const auto& [n, table] : kTables) {
    s.t.areas().select(n);
    if (!shell::useIndexed(s, table, {table})) return false;
  }
  return true;
}

void offerReprint(shell::Session& s, double ser) {
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  shell::openWindow(s, 9, 10, 16, 70, "A L E R T A", {}, s.g.colvauxi, s.g.coltitle, s.g.colvauxi);
  s.t.say(11, 13, "El ticket N\xa7 " + rt::trim(rt::numberText(ser, 8, 0)) + " qued\xa2 grabado sin imprimir.");
  s.t.say(13, 13, "Reimprimir ticket");
  const bool again = shell::confirmYesNo(s, 14, 13);
  scr.restoreAll(saved);
  if (!again) return;
  SalesState st;
  std::string hor;
  readAgencyTexts(s, st);
  s.t.areas().closeAll();
  if (readStoredTicket(s, ser, st, hor) && openPrintTables(s)) {
    s.t.printer().setTarget(s.g.init_pto);
    if (shell::waitForPrinter(s)) printTicket(s, st, TicketToPrint{ser, hor});
  }
  s.t.areas().closeAll();
}

}  // namespace

void recoverTicketAtStartup(shell::Session& s) {
  const std::optional<store::CutTicket> cut = store::recoverInterruptedStore(s);
  if (cut && cut->whole && cut->toPrint) offerReprint(s, cut->serial);
  s.t.areas().closeAll();
}

}  // namespace sales
