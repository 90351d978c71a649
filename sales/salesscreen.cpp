// The sales screen: its opening, the entry loop over the ticket in progress, and its leaving.
#include "sales/salesscreen.h"

#include <exception>
#include <string>
#include <utility>

#include "dictionary/keys.h"
#include "dictionary/lotterycode.h"
#include "runtime/errors/error_log.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/forms/field.h"
#include "runtime/keys/keys.h"
#include "runtime/screen/colour.h"
#include "runtime/value/error.h"
#include "runtime/value/text.h"
#include "sales/availability.h"
#include "sales/betlist.h"
#include "sales/defaultlottery.h"
#include "sales/frame.h"
#include "sales/functionkeys.h"
#include "sales/limitcheck.h"
#include "sales/salestables.h"
#include "sales/ticketsave.h"
#include "shell/bettexts.h"
#include "shell/session.h"

namespace sales {

namespace {

// Whatever way the visit ends: a full field ends by itself again and the ten keys are released.
// When an error ends it, the tables are closed here too; that error is the one the user is shown,
// so a second one while closing goes to the error log.
struct Leaving {
  shell::Session& s;
  const int unwinding = std::uncaught_exceptions();
  ~Leaving() {
    if (std::uncaught_exceptions() > unwinding) {
      try {
        s.t.areas().closeAll();
      } catch (const rt::Error& e) {
        rt::appendErrorLog(s.t.names(), s.t.clock(), e);
      }
    }
    s.t.forms().setConfirm(false);
    releaseSalesKeys(s);
  }
};

// The lottery field at the entry's cell; returns the key that ended it.
int readLottery(shell::Session& s, SalesState& st) {
  rt::forms::FormInput& forms = s.t.forms();
  SalesState* state = &st;
  forms.add(rt::forms::Field(
      st.row, st.column, "L", [state]() { return rt::Value::text(state->lottery); },
      [state](const rt::Value& v) { state->lottery = dictionary::lotteryCode(v.asText()); }, "@K!!!"));
  forms.read("VENTAS6");
  s.t.screen().write(st.row, st.column, st.lottery, rt::firstPairAttr(s.g.colrvent));
  return forms.lastExitKey();
}

// The lottery field taken without being read (the entry resumed past it): the default lottery
// typed over what it showed, or what it shows as it stands; shown as a read leaves it. Returns
// Enter, the key that takes it.
int takeLottery(shell::Session& s, SalesState& st, Resume resume) {
  st.lottery = dictionary::lotteryCode(resume == Resume::Default ? st.defaultLottery : st.lottery);
  s.t.screen().write(st.row, st.column, st.lottery, rt::firstPairAttr(s.g.colrvent));
  return rt::key::Enter;
}

// The game-mode record and the number's names record of the entry being typed.
void seekEntryRecords(shell::Session& s, SalesState& st) {
  rt::WorkArea& modes = s.t.areas().area(area::TIPOLOTE);
  if (!modes.seek(rt::Value::text(dictionary::modeKey(st.lottery, st.mode)))) return;
  if (!modes.field("DESC_X_NUM").asLogical()) return;
  rt::WorkArea& names = s.t.areas().area(area::DESC_NUM);
  names.seek(rt::Value::text(dictionary::numberNamesKey(st.lottery, st.mode, shell::numberValue(st.number))));
}


// One pass of the entry loop; false when the screen is to be left.
bool pass(shell::Session& s, SalesState& st) {
  const Resume resume = std::exchange(st.resume, Resume::AtLottery);
  rt::Screen& scr = s.t.screen();
  // The screen went back to 25 rows meanwhile (the terminal could not show the height chosen
  // with F5): the frame and the page are drawn again at the height in force.
  if (st.bottomRow != scr.maxRow()) redrawAtHeight(s, st);
  settleCursor(st);
  scr.setColour(s.g.colvent);
  seekEntryRecords(s, st);
  st.previousLottery = st.lottery;
  clearRowAmounts(s, st);
  scr.write(1, 66, pageIndicator(st), rt::firstPairAttr(s.g.colrvent));
  showTicketTotals(s, st);

  // The last ticket's tables made durable with the screen ready, before its next key is read: the
  // seller is handing over the ticket, and keys typed meanwhile wait in the terminal.
  settleLastTicket(s, st);
  int key = resume == Resume::AtLottery ? readLottery(s, st) : takeLottery(s, st, resume);
  // Esc always leaves, whatever lottery the field shows: a lottery closed for the day must never
  // keep the seller in the screen. A screen back at 25 rows is drawn again before anything else.
  if (key != rt::key::Esc && key != rt::key::RowsReset && refusedByIssuedList(s, st)) return true;
  KeyAction action = dispatchKey(s, st, key, FieldEnded::Lottery);
  if (action == KeyAction::Leave) return false;
  if (action == KeyAction::Restart) return true;
  if (!lotteryMaySell(s, st)) return true;

  switch (resume) {
    case Resume::Print: key = passNumber(s, st, rt::key::F2); break;
    case Resume::BetAgain: key = passNumber(s, st, rt::key::Enter); break;
    default: key = readNumber(s, st); break;
  }
  action = dispatchKey(s, st, key, FieldEnded::Number);
  if (action == KeyAction::Leave) return false;
  if (action == KeyAction::Restart) return true;
  ShownAnswer shown(resume == Resume::BetAgain);
  switch (settleNumber(s, st, shown)) {
    case NumberOutcome::Restart: break;
    case NumberOutcome::Amount: enterAmount(s, st, shown); break;
    case NumberOutcome::JoinRun: joinBet(s, st); break;
  }
  return true;
}

// The visit from the opening to Esc or F10.
void visit(shell::Session& s, SalesState& st) {
  s.t.areas().current().close();
  if (!markClosedLotteries(s)) return;
  st.signOption = 0;
  st.chosenSign = "0";
  st.defaultLottery = "   ";
  st.unsold.clear();
  chooseDefaultLottery(s, st);
  if (!openSalesTables(s, st)) return;
  st.total = rt::Money();
  drawSalesFrame(s, st, false);
  bindSalesKeys(s);
  startTicket(st);
  resumeWithDefaultLottery(st);
  while (pass(s, st)) {
  }
}

}  // namespace

void runSalesScreen(shell::Session& s, SalesState& st) {
  Leaving leaving{s};
  visit(s, st);
  settleLastTicket(s, st);
  s.t.areas().closeAll();  // a failure here is reported as any error of the screen is
}

void runSalesScreen(shell::Session& s, const BetModes& modes) {
  SalesState st;
  st.modes = modes;
  runSalesScreen(s, st);
}

}  // namespace sales
