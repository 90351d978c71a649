// The checks of the lottery field of the sales screen, and of the ticket's lotteries before a store.
#include "sales/availability.h"

#include <algorithm>
#include <string>

#include "dictionary/keys.h"
#include "dictionary/lotterycode.h"
#include "runtime/value/text.h"
#include "sales/salestables.h"
#include "shell/errorwindow.h"
#include "shell/keyline.h"
#include "shell/session.h"
#include "shell/timetexts.h"
#include "shell/windows.h"

namespace sales {

namespace {

const char* const kClosedToday = "Esta loter\xa1" "a ya cerro por el d\xa1" "a de hoy";

// `desc_list1` is used when `nolista` is 1, and `desc_list2` for any other value.
std::string listName(const shell::Session& s) { return s.g.nolista == 1 ? s.g.desc_list1 : s.g.desc_list2; }

}  // namespace

// The whole screen and the colour text are saved before the window opens, so restoring both after
// the key wait leaves the caller's screen and colour as they were.
void refusalWindow(shell::Session& s, int right, const std::string& title, const std::string& text,
                   const std::string& line2) {
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  const std::string colour = scr.colourText();
  shell::openWindow(s, 10, 20, 15, right, title, {}, s.g.colvauxi, s.g.coltitle, s.g.colvauxi);
  scr.write(13, 22, text);
  if (!line2.empty()) scr.write(14, 22, line2);
  shell::keyLine(s, shell::kPressAKeyToGoOn);
  s.t.keyboard().wait(0);
  scr.restoreAll(saved);
  scr.setColour(colour);
}

void closedForTodayWindow(shell::Session& s, const std::string& closing, const std::string& line2) {
  refusalWindow(s, 62, "Hora de cierre = " + closing + std::string(7, ' '), kClosedToday, line2);
}

void notSoldByListWindow(shell::Session& s, const std::string& listName, const std::string& line2) {
  refusalWindow(s, 70, "E R R O R", "Esta loter\xa1" "a no vende por " + listName, line2);
}

// `tipo_user` is compared after trimming trailing blanks, so a padded field still matches. For
// that user, `issuedToday` is not consulted at all.
bool closedByIssuedList(shell::Session& s, const SalesState& st, const std::string& lottery) {
  return rt::trimRight(s.g.tipo_user) != "GERENTE" && issuedToday(s, st, lottery);
}

// Unlike `closedByIssuedList`, this check exempts no user type. The window closes after 3 seconds
// or a key, not only on a key.
bool refusedByIssuedList(shell::Session& s, SalesState& st) {
  if (!issuedToday(s, st, st.lottery)) return false;
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  const std::string colour = scr.colourText();
  shell::openWindow(s, 12, 20, 14, 62, {}, {}, s.g.colvauxi, s.g.coltitle, s.g.colvauxi);
  scr.write(13, 22, "Esta loter\xa1" "a ya cerro por el d\xa1" "a de hoy");
  s.t.keyboard().wait(3);
  scr.restoreAll(saved);
  scr.setColour(colour);
  return true;
}

// The blank check on `rt::substr(closing, 1, 2)` comes first. A blank closing time therefore gets
// the list refusal and never reaches `hasOpened` or `hasClosed`.
bool timesAllowSale(shell::Session& s, rt::WorkArea& lottery) {
  const std::string opening = lottery.field("HORA_APERT").asText();
  const std::string closing = lottery.field("HORA_CIERR").asText();
  if (rt::trim(rt::substr(closing, 1, 2)).empty()) {
    notSoldByListWindow(s, listName(s));
    return false;
  }
  if (!shell::hasOpened(opening, s.t.clock())) {
    refusalWindow(s, 62, "Hora de apertura = " + opening + std::string(7, ' '),
                  "Esta loter\xa1" "a no esta abierta");
    return false;
  }
  if (shell::hasClosed(closing, s.t.clock())) {
    closedForTodayWindow(s, closing);
    return false;
  }
  return true;
}

// The code is trimmed on the right, so an all-blank code asks for a code instead of naming an
// empty one.
void unknownLotteryWindow(shell::Session& s, const std::string& code, const std::string& hint) {
  const std::string typed = rt::trimRight(code);
  shell::showErrorUntilKey(
      s, typed.empty() ? "Escriba el c\xa2" "digo de una loter\xa1" "a." : "No existe la loter\xa1" "a " + typed + ".", hint);
}

// `st.layOff` is set as soon as the lottery is found, before the time checks. It is updated even
// when the lottery is then refused.
bool lotteryMaySell(shell::Session& s, SalesState& st) {
  rt::WorkArea& lot = s.t.areas().area(area::LOTERIAS);
  if (!lot.seek(rt::Value::text(dictionary::lotteryKey(st.lottery)))) {
    // Said until a key: the code stays in the field to be typed again.
    unknownLotteryWindow(s, st.lottery, "Escriba otro c\xa2" "digo o V en el n\xa3mero.");
    return false;
  }
  st.layOff = lot.field("LIMITA_CUP").asLogical();
  return timesAllowSale(s, lot);
}

// The code is normalised once and used for every key. If LOTERIAS is closed or lacks the code,
// nothing is reported. Otherwise the first cause that applies wins (time, then list, then draw),
// and each result carries the closing time.
std::optional<ClosedLottery> closedNow(shell::Session& s, const SalesState& st, const std::string& lottery) {
  const std::string code = dictionary::lotteryCode(lottery);
  rt::WorkAreas& areas = s.t.areas();
  rt::WorkArea& lot = areas.area(area::LOTERIAS);
  if (!lot.isOpen() || !lot.seek(rt::Value::text(dictionary::lotteryKey(code)))) return std::nullopt;
  const std::string closing = lot.field("HORA_CIERR").asText();
  // A blank closing time counts as passed.
  if (shell::hasClosed(closing, s.t.clock())) return ClosedLottery{code, closing, ClosedBy::Time};
  if (closedByIssuedList(s, st, code)) return ClosedLottery{code, closing, ClosedBy::IssuedList};
  rt::WorkArea& draws = areas.area(area::NGANADOR);
  if (draws.isOpen() && draws.seek(rt::Value::text(dictionary::drawKey(s.t.clock().today(), code))))
    return ClosedLottery{code, closing, ClosedBy::Draw};
  return std::nullopt;
}

// `seen` keeps each code to one `closedNow` call. For a ticket naming A, B, A, only A and B are
// checked, in that order.
std::vector<ClosedLottery> closedLotteries(shell::Session& s, const SalesState& st) {
  std::vector<std::string> seen;
  std::vector<ClosedLottery> closed;
  for (const shell::Bet& bet : st.ticket) {
    const std::string code = dictionary::lotteryCode(bet.lottery);
    if (std::find(seen.begin(), seen.end(), code) != seen.end()) continue;
    seen.push_back(code);
    if (std::optional<ClosedLottery> c = closedNow(s, st, code)) closed.push_back(*c);
  }
  return closed;
}

// The bets are removed before any window is shown, so the ticket is already without them while the
// seller reads. `remove_if` keeps the order of the remaining bets.
void refuseClosedBets(shell::Session& s, SalesState& st, const std::vector<ClosedLottery>& closed) {
  auto isClosed = [&](const shell::Bet& bet) {
    return std::any_of(closed.begin(), closed.end(),
                       [&](const ClosedLottery& c) { return c.lottery == dictionary::lotteryCode(bet.lottery); });
  };
  st.ticket.erase(std::remove_if(st.ticket.begin(), st.ticket.end(), isClosed), st.ticket.end());
  for (const ClosedLottery& c : closed) {
    const std::string left = "Se quit\xa2 " + rt::trimRight(c.lottery) + " del ticket; no se grab\xa2.";
    // A non-time cause always gets the untitled day-closing window. A time cause with a blank
    // closing time gets the list window instead of the closing-time one.
    if (c.why != ClosedBy::Time)
      refusalWindow(s, 62, "", kClosedToday, left);
    else if (rt::trim(rt::substr(c.closing, 1, 2)).empty())
      notSoldByListWindow(s, listName(s), left);
    else
      closedForTodayWindow(s, c.closing, left);
  }
}

}  // namespace sales
