// The page of bets on the sales screen, painted into the ticket's grid of cells, and the
// ticket's totals and counters.
#include "sales/betlist.h"

#include <string>

#include "dictionary/codes.h"
#include "dictionary/keys.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/screen/colour.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "sales/frame.h"
#include "sales/limitcheck.h"
#include "sales/tickettotal.h"
#include "shell/bettexts.h"
#include "shell/session.h"

namespace sales {

namespace {

// Two letters of the name of a sign code "1" … "9", "A", "B", "C" (Aries, Tauro, Geminis, Cancel,
// Leo, Virgo, Libra, Escorpion, Sagitario, Capricornio, Acuario, Picis: "Cp" keeps Capricornio apart
// from Cancel); "" for any other code.
std::string signShort(const std::string& code) {
  static const char* const kShort[] = {"Ar", "Ta", "Ge", "Ca", "Le", "Vi", "Li", "Es", "Sa", "Cp", "Ac", "Pi"};
  const std::string c = rt::trim(code);
  if (c.size() != 1) return "";
  const size_t p = dictionary::kZodiacSignCodes.find(c[0]);
  return p == std::string::npos ? "" : kShort[p];
}

std::string noBlanks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

std::string cellAmount(rt::Money amount) { return amount.picture("999.99"); }

// One bet in the cell at (row, col): its lottery, its number (or sign) and its amount.
void paintBet(shell::Session& s, const shell::Bet& bet, int row, int col) {
  rt::Screen& scr = s.t.screen();
  const uint8_t hi = rt::firstPairAttr(s.g.colrvent);
  rt::WorkAreas& areas = s.t.areas();
  const std::string& lottery = bet.lottery;
  const std::string& number = bet.number;
  scr.write(row, col, lottery, hi);
  bool named = false;
  int digits = 0;
  areas.select(area::TIPOLOTE);
  rt::WorkArea& modes = areas.current();
  if (modes.isOpen() && modes.orderCount() > 0) {
    const std::string mode = std::to_string(noBlanks(number).size() % 10);
    if (modes.seek(rt::Value::text(dictionary::modeKey(lottery, mode)))) {
      named = modes.field("DESC_X_NUM").asLogical();
      digits = static_cast<int>(modes.field("NO_DIGITOS").asNumber());
    }
  }
  const std::string shown = cellNumber(number, digits);
  if (named) {
    paintSignedNumber(s, row, col, shown, bet.sign);
  } else {
    scr.write(row, col + 4, shown, hi);
  }
  scr.write(row, col + 8, cellAmount(bet.amount), hi);
}

}  // namespace

std::string cellNumber(const std::string& number, int digits) {
  return shell::isRun(number) ? number : rt::expr::NTOS(shell::numberValue(number), digits);
}

void paintSignedNumber(shell::Session& s, int row, int col, const std::string& shown, const std::string& sign) {
  rt::Screen& scr = s.t.screen();
  scr.write(row, col + 3, rt::padRight(shown, 3), rt::firstPairAttr(s.g.colrvent));
  scr.write(row, col + 6, rt::padRight(signShort(sign), 2), rt::firstPairAttr(s.g.colvauxi));
}

void repaintBets(shell::Session& s, SalesState& st) {
  s.t.screen().restoreAll(st.emptyScreen);
  const rt::menus::CellGrid::Cell after =
      ticketGrid(st).paint(st.pageTop - 1, st.bets(), [&](int p, rt::menus::CellGrid::Cell cell) {
        paintBet(s, st.ticket[static_cast<size_t>(p)], cell.row, cell.column);
      });
  st.row = after.row;
  st.column = after.column;
  showTicketTotals(s, st);
}

void repaintChangedBets(shell::Session& s, SalesState& st, const std::vector<shell::Bet>& before) {
  if (st.ticket == before) return;
  const int row = st.row;
  const int col = st.column;
  repaintBets(s, st);
  st.row = row;
  st.column = col;
}

void showTicketTotals(shell::Session& s, SalesState& st) {
  const TicketTotal total = ticketTotal(st.ticket);
  st.total = total.amount;
  rt::Screen& scr = s.t.screen();
  const uint8_t hi = rt::firstPairAttr(s.g.colrvent);
  scr.write(st.bottomRow - 6, 51, "Total =            Bs. ", rt::firstPairAttr(s.g.colvent));
  writeRowAmount(s, st.bottomRow - 6, 65, 58, st.total, hi);
  scr.write(3, 14, rt::pictureNumber(total.triples, "9999"), hi);
  scr.write(3, 37, rt::pictureNumber(total.terminals, "9999"), hi);
  scr.write(3, 59, rt::pictureNumber(total.runs, "999"), hi);
}

}  // namespace sales
