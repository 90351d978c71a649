// Cancelling a ticket: password, serial, owner, line checks, the lines shown, the confirmation and
// the cancellation with what it says when it cannot be done.
#include "prizes/cancel.h"

#include <string>
#include <vector>

#include "dictionary/keys.h"
#include "prizes/cancelareas.h"
#include "prizes/cancelchecks.h"
#include "prizes/cancelwrite.h"
#include "prizes/serialentry.h"
#include "prizes/writefailure.h"
#include "runtime/menus/picklist.h"
#include "runtime/screen/colour.h"
#include "runtime/value/text.h"
#include "shell/confirm.h"
#include "shell/currentpassword.h"
#include "shell/keyline.h"
#include "shell/windows.h"
#include "store/receivedtickets.h"

namespace prizes {

namespace {

using cancel::Outcome;

constexpr const char* kMask = "\xb1";  // ▒
constexpr const char* kHasPrizes = "      tiene premios calculados...";
constexpr const char* kDrawBusy = "  sorteo en c\xa0lculo, intente de nuevo";

// The cancellation password, when one is set. False when the text typed is not it.
bool passwordGiven(shell::Session& s) {
  if (shell::currentPassword(s, shell::PasswordFile::Loteria).isBlank()) return true;
  shell::ventWindow(s, 8, 20, 16, 60, "Acceso");
  s.t.screen().write(12, 27, "Clave :");
  shell::passwordKeys(s, "Vuelve al men\xa3");
  const std::string typed = shell::readMaskedEntry(s, 12, 35, 10, kMask);
  if (shell::leftPasswordEntry(s)) return false;
  if (shell::currentPassword(s, shell::PasswordFile::Loteria).matches(typed)) return true;
  shell::wrongPassword(s);
  return false;
}

// What the window says of the serial typed, under the serial box until another serial.
void showTicketState(shell::Session& s, const char* state) {
  s.t.screen().write(10, 30, state, rt::firstPairAttr(s.g.colrvent));
}

void showCancelled(shell::Session& s) { showTicketState(s, "Ticket Eliminado"); }

// The serial read: a serial of a stored ticket not cancelled yet. False for Esc.
bool readTicket(shell::Session& s, double& ser) {
  rt::WorkArea& tickets = s.t.areas().area(cancel::kTickets);
  while (readSerial(s, ser, "Muestra sus jugadas")) {
    if (!tickets.seek(dictionary::serialKey(ser))) {
      showTicketState(s, "Ticket no existe");
      doubleBeep(s);
    } else if (cancel::alreadyCancelled(s, ser)) {
      showCancelled(s);
    } else {
      return true;
    }
  }
  return false;
}

// The owner test: the manager cancels any ticket, anyone else only those sold at this terminal:
// its lines carry this terminal's id, and it is no ticket received from an agency of that number.
bool mayCancel(const shell::Session& s, double ser, const cancel::Line& first) {
  if (rt::trim(s.g.tipo_user) == "GERENTE") return true;
  return rt::trim(s.g.nven) == rt::trim(first.seller) && !store::ReceivedTickets(s.t.names()).has(ser);
}

void tellOutcome(shell::Session& s, double ser, const cancel::Result& r) {
  switch (r.outcome) {
    case Outcome::Done:
      // The cancelled lines make way for the outcome.
      s.t.screen().fill(10, 30, 20, 50, ' ', rt::firstPairAttr(s.g.colvent));
      showCancelled(s);
      shell::pressAKey(s, 11, 30, shell::kKeyBackToMenu);
      break;
    case Outcome::AlreadyCancelled: showCancelled(s); s.t.keyboard().wait(5); break;
    case Outcome::NoLines: cancel::refuse(s, "      no tiene jugadas..."); break;
    case Outcome::SoldMissing: cancel::refuse(s, "falta lo vendido de " + r.missing); break;
    case Outcome::GateRefused: cancel::refuse(s, "      intente de nuevo..."); break;
    case Outcome::NotWritten: tellNotWritten(s, r.failure, kCancelNotWritten); break;
    case Outcome::HasPrizes: cancel::refuse(s, kHasPrizes); break;
    case Outcome::DrawBusy: cancel::refuse(s, kDrawBusy); break;
    case Outcome::Stuck: store::tellStuck(s, *r.stuck); break;
    case Outcome::Closed: cancel::refuse(s, cancel::kClosed); break;
    case Outcome::ListIssued: cancel::holdForManager(s, ser); break;
  }
}

void cancelOneTicket(shell::Session& s) {
  double ser = 0;
  if (!readTicket(s, ser)) return;
  const std::vector<cancel::Line> lines = cancel::readLines(s, ser);
  if (lines.empty()) {
    cancel::refuse(s, "      no tiene jugadas...");
    return;
  }
  if (!mayCancel(s, ser, lines.front())) {
    cancel::refuse(s, "      es de otra caja...");
    return;
  }
  if (cancel::hasPrizes(s, ser)) {
    cancel::refuse(s, kHasPrizes);
    return;
  }
  std::vector<std::string> shown;
  if (!cancel::checkLines(s, ser, lines, shown)) return;
  shell::keyLine(s, "Jugadas del ticket  [\x18\x19 PgUp PgDn] Mover  [Enter] o [Esc] Sigue");
  rt::menus::PickList(s.t.screen(), s.t.keyboard()).choose(shown, 10, 30, 20, 50);
  shell::keyLine(s, "\xa8" "Eliminar el ticket?  [\x1a\x1b] S\xa1 o No  [Enter] Elige  [Esc] No");
  if (!shell::confirmYesNo(s, 22, 26)) return;
  // Every check is made again by the cancellation itself, under its gates and the draws' holds.
  tellOutcome(s, ser, cancel::cancelTicket(s, ser));
}

}  // namespace

void cancelTicketOnScreen(shell::Session& s) {
  if (!passwordGiven(s)) return;
  shell::ventWindow(s, 4, 15, 23, 65, "Eliminar ticket");
  drawSerialBox(s);
  if (cancel::openTables(s)) cancelOneTicket(s);
  s.t.areas().closeAll();
}

}  // namespace prizes
