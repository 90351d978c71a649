// The function keys of the sales screen and what follows each key that ends one of its fields.
#include "sales/functionkeys.h"

#include <string>

#include "runtime/expr/keyfuncs.h"
#include "runtime/keys/keys.h"
#include "runtime/screen/colour.h"
#include "runtime/screen/screen.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "sales/availability.h"
#include "sales/betlist.h"
#include "sales/defaultlottery.h"
#include "sales/frame.h"
#include "sales/limitcheck.h"
#include "sales/oneamount.h"
#include "sales/salestables.h"
#include "sales/ticketsave.h"
#include "shell/confirm.h"
#include "shell/errorwindow.h"
#include "shell/keyline.h"
#include "shell/printercheck.h"
#include "shell/session.h"
#include "shell/windows.h"

namespace sales {

namespace {

// The ten keys, and the display's word that the screen went back to 25 rows (the frame is drawn
// again at the next pass of the loop).
constexpr int kSalesKeys[] = {rt::key::F1, rt::key::F2, rt::key::F3, rt::key::F4,
                              rt::key::F5, rt::key::F6, rt::key::F7, rt::key::F8,
                              rt::key::CtrlF1, rt::key::CtrlF2, rt::key::RowsReset};

void writeLottery(shell::Session& s, const SalesState& st) {
  s.t.screen().write(st.row, st.column, st.previousLottery, rt::firstPairAttr(s.g.colrvent));
}

// lottery := previousLottery, shown again at the entry's cell.
void restoreLottery(shell::Session& s, SalesState& st) {
  st.lottery = st.previousLottery;
  writeLottery(s, st);
}

// Esc in the lottery field: true when the screen is to be left.
bool confirmLeaving(shell::Session& s, SalesState& st) {
  if (st.bets() == 0) return true;
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  shell::openWindow(s, 10, 20, 14, 60, "A L E R T A", {}, s.g.colpromt, s.g.colvauxi, s.g.colpromt);
  scr.write(12, 23, "Esta seguro de salir de VENTAS");
  shell::keyLine(s, "\xa8" "Salir sin grabar el ticket?  [\x1b\x1a] S\xa1 o No  [Enter] Elige  [Esc] No");
  if (shell::confirmYesNo(s, 13, 28)) return true;
  scr.restoreAll(saved);
  scr.setColour(s.g.colvent);
  return false;
}

// Back at the ticket after a store that stored nothing (the screen as it was before the store put
// back): the page shows the bets as the checks left them. When a closed lottery's bets left the
// ticket, the cursor goes to the free position, and a lottery field that shows a closed lottery is
// emptied: false then, so that the seller is not taken to that lottery's checks again.
bool backAtTicket(shell::Session& s, SalesState& st, const std::vector<shell::Bet>& before) {
  st.lottery = st.previousLottery;
  if (st.ticket.size() >= before.size()) {
    repaintChangedBets(s, st, before);
    return true;
  }
  showFreePosition(s, st);
  if (!closedNow(s, st, st.previousLottery)) return true;
  st.lottery = "   ";
  return false;
}

// F2 with bets: the ticket's lotteries and the re-check, then the ticket sorted, stored and
// printed; a new ticket after it. Whether the ticket was stored is known from storeAndPrintTicket's result
// alone, never from a key.
KeyAction printTicketKey(shell::Session& s, SalesState& st, bool afterNumber) {
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  const std::vector<shell::Bet> before = st.ticket;
  // Back to the ticket, its bets as the checks left them; after the number field the seller
  // resumes there, except after an abandoned printer check.
  auto stay = [&](bool toNumber) {
    scr.restoreAll(saved);
    if (!backAtTicket(s, st, before)) toNumber = false;
    if (toNumber && afterNumber) st.resume = Resume::AtNumber;
    return KeyAction::Restart;
  };
  // A lottery closed since its bets were typed is told before any limit, and before the printer
  // is looked at again; with no second look, by the store alone, which looks under its gates
  // (storeTicket) and refuses the same way.
  if (!printerLookStands(s))
    if (const std::vector<ClosedLottery> closed = closedLotteries(s, st); !closed.empty()) {
      refuseClosedBets(s, st, closed);
      return stay(true);
    }
  // The re-check of every bet is the store's, under the sold-amount gate (storeTicket); the
  // printer was found ready as the key was read (dispatchKey).
  switch (storeAndPrintTicket(s, st, true)) {
    case TicketOutcome::Abandoned: return stay(false);
    case TicketOutcome::Refused: return stay(true);
    case TicketOutcome::Stored:
    case TicketOutcome::Unprinted: break;
  }
  if (!readyForNextTicket(s, st)) return KeyAction::Leave;
  drawSalesFrame(s, st, false);
  startTicket(st);
  scr.setCursorShape(rt::CursorShape::Block);
  keepDefaultOpen(s, st);
  resumeWithDefaultLottery(st);
  return KeyAction::Restart;
}

// F8 with bets: "Salvando ticket ....", the ticket stored without printing, the tables closed.
// Leave when it was stored. Otherwise (a closed lottery's bets taken off, refused by the final
// limit check, or a failure) the screen as it was, tables open, the ticket stays in progress rather
// than being dropped: Restart, back at the number field when F8 ended it, unless the lottery field
// was emptied (backAtTicket).
KeyAction saveWithoutPrinting(shell::Session& s, SalesState& st, bool afterNumber) {
  writeLottery(s, st);
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  const std::vector<shell::Bet> before = st.ticket;
  shell::openWindow(s, 10, 20, 12, 60, {}, {}, s.g.colvauxi, s.g.coltitle, s.g.colvauxi);
  scr.write(11, 30, "Salvando ticket ....");
  if (!storeTicketUnprinted(s, st)) {
    scr.restoreAll(saved);
    const bool toNumber = backAtTicket(s, st, before);
    scr.setColour(s.g.colvent);
    if (toNumber && afterNumber) st.resume = Resume::AtNumber;
    return KeyAction::Restart;
  }
  // Said until a key, before the screen closes: the seller knows the ticket is stored, unprinted.
  shell::openWindow(s, 10, 17, 13, 63, {}, {}, s.g.colvauxi, s.g.coltitle, s.g.colvauxi);
  scr.write(11, 20, "Ticket N\xa7 " + rt::expr::NTOS(st.serial, 8) + " grabado sin imprimir.");
  shell::pressAKey(s, 12, 20, shell::kKeyBackToMenu);
  s.t.areas().closeAll();
  s.t.areas().select(1);
  return KeyAction::Leave;
}

void runMode(shell::Session& s, SalesState& st, const BetModes::Mode& mode) {
  if (mode) mode(s, st);
}

}  // namespace

void endFormAtOnce(shell::Session& s) { s.t.forms().endForm(); }

void bindSalesKeys(shell::Session& s) {
  shell::Session* session = &s;
  for (int key : kSalesKeys)
    s.t.keyboard().hotKeys().set(key, [session](const rt::HotKeyArgs&) { endFormAtOnce(*session); });
}

void releaseSalesKeys(shell::Session& s) {
  for (int key : kSalesKeys) s.t.keyboard().hotKeys().clear(key);
}

bool isValidNumberText(std::string_view text) {
  static constexpr std::string_view kAllowed = "0123456789*Vv ";
  for (size_t k = 0; k < 3; ++k) {
    const char c = k < text.size() ? text[k] : ' ';
    if (kAllowed.find(c) == std::string_view::npos) return false;
  }
  return true;
}

bool validAmount(double amount) {
  return amount >= 0 && rt::isMultipleOf(amount, 0.01);
}

KeyAction dispatchKey(shell::Session& s, SalesState& st, int key, FieldEnded field) {
  const bool afterNumber = field == FieldEnded::Number;
  rt::Keyboard& kb = s.t.keyboard();
  // After the number field most keys return to it through the lottery field.
  auto back = [&]() {
    if (afterNumber) st.resume = Resume::AtNumber;
    return KeyAction::Restart;
  };
  switch (key) {
    case rt::key::Esc:
      if (afterNumber) return KeyAction::Restart;
      return confirmLeaving(s, st) ? KeyAction::Leave : KeyAction::Restart;
    case rt::key::Up:
      if (!afterNumber) moveCursor(s, st, key);
      return KeyAction::Restart;
    case rt::key::Down:
      if (afterNumber) return KeyAction::Continue;
      moveCursor(s, st, key);
      return KeyAction::Restart;
    case rt::key::Enter:
      if (afterNumber && rt::trim(st.number).empty()) {
        st.resume = Resume::AtNumber;
        return KeyAction::Restart;
      }
      return KeyAction::Continue;
    case rt::key::CtrlF1:
      restoreLottery(s, st);
      if (st.bets() > 0) {
        runMode(s, st, st.modes.moveBets);
        return back();
      }
      st.resume = Resume::AtNumber;  // nothing to move: on to the number, whichever field it ended
      return KeyAction::Restart;
    case rt::key::CtrlF2:
      restoreLottery(s, st);
      runMode(s, st, st.modes.repeatTicket);
      return back();
    case rt::key::F1:
      restoreLottery(s, st);
      if (st.bets() > 0) runMode(s, st, st.modes.repeatBets);
      return back();
    case rt::key::F3:
      restoreLottery(s, st);
      if (st.bets() > 0) runMode(s, st, st.modes.tripleTerminals);
      return back();
    case rt::key::PgDn:
    case rt::key::PgUp:
      moveCursor(s, st, key);
      return back();
    case rt::key::F6:
      deleteBet(s, st);
      st.lottery = st.previousLottery;
      return back();
    case rt::key::F2:
      // The printer check first; abandoned with Esc, back to the ticket at the lottery field.
      if (!shell::waitForPrinter(s)) return KeyAction::Restart;
      if (st.bets() == 0) {
        st.lottery = "   ";
        return back();
      }
      return printTicketKey(s, st, afterNumber);
    case rt::key::F8:
      if (st.bets() == 0) {  // the lottery field keeps what it holds
        shell::showErrorUntilKey(s, "El ticket no tiene jugadas:", "no hay nada que grabar.");
        return back();
      }
      return saveWithoutPrinting(s, st, afterNumber);
    case rt::key::F4:
      if (st.bets() == 0) {
        st.lottery = "   ";
        return back();
      }
      changeAllAmounts(s, st);
      if (s.t.forms().lastExitKey() == rt::key::Esc) st.lottery = st.previousLottery;
      return back();
    case rt::key::F7:
      writeLottery(s, st);
      if (st.modes.permutations) {
        st.modes.permutations(s, st);
        if (kb.lastKey() == rt::key::Esc) st.lottery = st.previousLottery;
        if (kb.lastKey() == rt::key::F7) st.lottery = "   ";
      } else {
        st.lottery = st.previousLottery;
      }
      return back();
    case rt::key::RowsReset:
      st.lottery = st.previousLottery;
      return back();
    case rt::key::F5:
      writeLottery(s, st);
      drawSalesFrame(s, st, true);
      st.lottery = st.previousLottery;
      return back();
    default:
      return KeyAction::Continue;
  }
}

}  // namespace sales
