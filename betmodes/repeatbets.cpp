// The F1 dialogue that collects target lotteries and then copies the source's bets.
#include "betmodes/repeatbets.h"

#include <algorithm>
#include <string>
#include <utility>

#include "betmodes/repeatcopy.h"
#include "betmodes/repeatstate.h"
#include "betmodes/alllotteries.h"
#include "dictionary/keys.h"
#include "dictionary/lotterycode.h"
#include "runtime/forms/field.h"
#include "runtime/forms/forminput.h"
#include "runtime/keys/keys.h"
#include "runtime/screen/colour.h"
#include "runtime/screen/screen.h"
#include "runtime/value/money.h"
#include "runtime/value/text.h"
#include "sales/availability.h"
#include "sales/betlist.h"
#include "shell/keyline.h"
#include "shell/lotterylist.h"
#include "shell/session.h"
#include "shell/windows.h"

namespace betmodes {

namespace {

constexpr int kQueueTop = 15;
constexpr int kQueueBottom = 22;  // the last row inside the window's frame

// The dialogue's window with its labels and the heading of the target list.
void drawDialogue(shell::Session& s) {
  shell::ventWindow(s, 9, 25, 23, 65, "Repetir n\xa3meros");
  s.t.say(11, 27, "Igual a el sorteo de :");
  s.t.say(12, 27, "Loter\xa1" "a :      Triples    x");
  s.t.say(13, 27, "               Terminales x");
  s.t.screen().write(14, 26, "    Sorteo    \xb3 Triples x \xb3 Terminal x ", rt::firstPairAttr(s.g.colpromt));
}

// One amount of the queue: "9999.99" in colrvent, or "<Igual>" in the window's colour.
void showAmount(shell::Session& s, int row, int col, rt::Money amount) {
  if (amount > rt::Money())
    s.t.screen().write(row, col, amount.picture("9999.99"), rt::firstPairAttr(s.g.colrvent));
  else
    s.t.screen().write(row, col, "<Igual>", rt::firstPairAttr(s.g.colvent));
}

// The target list from row 15: one row per target, the last eight when more are queued.
void showQueue(shell::Session& s, const RepeatState& rs) {
  if (rs.queue.empty()) return;
  rt::Screen& scr = s.t.screen();
  const uint8_t window = rt::firstPairAttr(s.g.colvent);
  scr.fill(kQueueTop, 26, kQueueBottom, 64, ' ', window);
  const size_t fits = kQueueBottom - kQueueTop + 1;
  const size_t first = rs.queue.size() > fits ? rs.queue.size() - fits : 0;
  rt::WorkArea& lotteries = s.t.areas().area(sales::area::LOTERIAS);
  int row = kQueueTop;
  for (size_t k = first; k < rs.queue.size(); ++k, ++row) {
    const RepeatTarget& t = rs.queue[k];
    lotteries.seek(rt::Value::text(dictionary::lotteryKey(t.code)));
    scr.write(row, 26, rt::padRight(rt::substr(lotteries.field("NOMBRE").asText(), 1, 14), 14), window);
    showAmount(s, row, 42, t.triples);
    showAmount(s, row, 54, t.terminals);
  }
}

// The keys of the source and target fields, said again after the amounts and the lottery list.
void targetKeys(shell::Session& s) {
  shell::keyLine(s, "Destino: c\xa2" "digo, V lista, * todas  [Enter] Sigue (vac\xa1o: copia)  [Esc] Sale");
}

// The two-field form, started at the target field when `atTarget` (the source as it stands, Up
// reaching it): false when it ended with Esc.
bool askSourceAndTarget(shell::Session& s, RepeatState& rs, bool atTarget) {
  targetKeys(s);
  rt::forms::FormInput& forms = s.t.forms();
  forms.add(rt::forms::Field::over(11, 50, "_LOC", rs.source, "@!"));
  forms.add(rt::forms::Field::over(12, 37, "_LO", rs.target, "@!"));
  forms.read("REPETIR", 0, atTarget ? 2 : 1);
  return forms.lastExit() != rt::forms::Exit::Escape;
}

// The pick list after a "V": the marked lotteries become the target and the slots, counted in
// XJ; then the target field alone (the key that ends it does not matter).
void pickTargets(shell::Session& s, sales::SalesState& st, RepeatState& rs) {
  rt::Screen& scr = s.t.screen();
  const std::string under = scr.saveAll();
  const std::string colour = scr.colourText();
  const shell::LotteryPick pick = shell::pickLotteries(s, sales::area::LOTERIAS, "N");
  if (pick.empty) scr.restoreAll(under);  // nothing open to mark: as if nothing was marked
  scr.setColour(colour);
  for (const std::string& code : pick.marked) {
    ++rs.marked;
    if (rs.marked == 1) {
      rs.target = rt::Value::text(code);
    } else if (rs.marked <= 16) {
      rs.slots[static_cast<size_t>(rs.marked - 2)] = code;
    } else {
      continue;
    }
    st.lottery = code;
  }
  targetKeys(s);
  rt::forms::FormInput& forms = s.t.forms();
  forms.add(rt::forms::Field::over(12, 37, "_LO", rs.target, "@!"));
  forms.read("REPETIR");
}

// After a target is queued: the next marked lottery is offered, and the target is cleared once more targets were
// accepted than lotteries marked.
void offerNext(RepeatState& rs) {
  for (std::string& slot : rs.slots) {
    if (slot != "   ") {
      rs.target = rt::Value::text(slot);
      slot = "   ";
      break;
    }
  }
  ++rs.accepted;
  if (rs.accepted > rs.marked) rs.target = rt::Value::text("   ");
}

bool ticketHolds(const sales::SalesState& st, const std::string& lottery) {
  return std::any_of(st.ticket.begin(), st.ticket.end(),
                     [&](const shell::Bet& b) { return dictionary::lotteryCode(b.lottery) == lottery; });
}

// The window of a target that does not sell now, waiting for a key.
enum class Collected { Copy, Dropped };

// The targets gathered pass after pass until an empty target ends the dialogue (Copy), or
// until Esc or a refused target drops everything (Dropped). The first pass, and every pass after
// a target taken or passed over, starts at the target field.
Collected collectTargets(shell::Session& s, sales::SalesState& st, RepeatState& rs) {
  rt::WorkArea& lotteries = s.t.areas().area(sales::area::LOTERIAS);
  bool atTarget = true;
  for (;;) {
    showQueue(s, rs);
    if (!askSourceAndTarget(s, rs, std::exchange(atTarget, false))) return Collected::Dropped;
    if (shell::opensLotteryList(rs.target.asText())) pickTargets(s, st, rs);
    const std::string target = rs.targetCode();
    if (target == "   ") {
      if (!rs.queue.empty()) return Collected::Copy;
      atTarget = true;
      continue;
    }
    if (!ticketHolds(st, rs.sourceCode())) continue;  // back to the source field
    if (target[0] == '*') {
      rs.passOver = rs.sourceCode();
      queueAllLotteries(s, st, rs);
      atTarget = true;
      continue;
    }
    if (!lotteries.seek(rt::Value::text(dictionary::lotteryKey(target))) || sales::closedByIssuedList(s, st, target)) {
      atTarget = true;
      continue;
    }
    const std::string close = lotteries.field("HORA_CIERR").asText();
    if (rt::padRight(rt::substr(close, 1, 2), 2) == "  ") {
      sales::notSoldByListWindow(s, s.g.desc_list2);
      return Collected::Dropped;
    }
    if (!sellsNow(s, close)) {
      sales::closedForTodayWindow(s, close);
      return Collected::Dropped;
    }
    if (!askRepeatAmounts(s, rs)) continue;
    rs.put(target);
    offerNext(rs);
    atTarget = true;
  }
}

}  // namespace

void repeatBetsInLotteries(shell::Session& s, sales::SalesState& st) {
  if (st.bets() == 0) return;
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  drawDialogue(s);
  RepeatState rs;
  rs.source = rt::Value::text(dictionary::lotteryCode(st.ticket.front().lottery));
  if (collectTargets(s, st, rs) == Collected::Dropped) {
    scr.restoreAll(saved);
    return;
  }
  copyBets(s, st, rs.sourceCode(), rs.queue);
  sales::showFreePosition(s, st);
  st.lottery = rs.queue.back().code;
}

}  // namespace betmodes
