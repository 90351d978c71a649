// The page of bets on the sales screen, the ticket's totals and counters, and paging.
#include "sales/betlist.h"

#include <string>

#include "runtime/expr/keyfuncs.h"
#include "runtime/screen/colour.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "sales/frame.h"
#include "sales/limitcheck.h"
#include "shell/bettexts.h"
#include "shell/session.h"
#include "shell/uncounted.h"

namespace sales {

namespace {

// The first four letters of the name of a sign code "1" … "9", "A", "B", "C"; "" for any other code.
std::string signShort(const std::string& code) {
  static const char* const kNames[] = {"Aries", "Tauro",   "Geminis", "Cancel",      "Leo",     "Virgo",
                                       "Libra", "Escorpion", "Sagitario", "Capricornio", "Acuario", "Picis"};
  static const std::string kCodes = "123456789ABC";
  const std::string c = rt::trim(code);
  if (c.size() != 1) return "";
  const size_t p = kCodes.find(c[0]);
  return p == std::string::npos ? "" : std::string(kNames[p]).substr(0, 4);
}

std::string noBlanks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

std::string cellAmount(double amount) { return rt::pictureNumber(amount, "999.99"); }

}  // namespace

void REPANT(shell::Session& s, SalesState& st) {
  rt::Screen& scr = s.t.screen();
  scr.restoreAll(st.prog);
  const uint8_t hi = rt::firstPairAttr(s.g.colrvent);
  st.linea = 5;
  st.col = 2;
  rt::WorkAreas& areas = s.t.areas();
  for (int p = st.num_top; p <= st.bets(); ++p) {
    const size_t k = static_cast<size_t>(p - 1);
    const std::string& lottery = st.ticket.lot[k];
    const std::string& number = st.ticket.num[k];
    scr.write(st.linea, st.col, lottery, hi);
    bool named = false;
    int digits = 0;
    areas.select(area::TIPOLOTE);
    rt::WorkArea& modes = areas.current();
    if (modes.isOpen() && modes.orderCount() > 0) {
      const std::string mode = std::to_string(noBlanks(number).size() % 10);
      if (modes.seek(rt::Value::text(lottery + mode))) {
        named = modes.field("DESC_X_NUM").asLogical();
        digits = static_cast<int>(modes.field("NO_DIGITOS").asNumber());
      }
    }
    if (!named) {
      const std::string shown = number.find('*') != std::string::npos
                                    ? number
                                    : rt::expr::NTOS(shell::numberValue(number), digits);
      scr.write(st.linea, st.col + 4, shown, hi);
    } else if (k < st.ticket.sig.size()) {
      // A lottery whose numbers carry names shows the bet's sign instead: the first four letters of
      // its name, so the seller sees which sign each bet is on.
      const std::string sign = signShort(st.ticket.sig[k]);
      if (!sign.empty()) scr.write(st.linea, st.col + 4, sign, rt::firstPairAttr(s.g.colvauxi));
    }
    scr.write(st.linea, st.col + 8, cellAmount(st.ticket.bss[k]), hi);
    ++st.linea;
    if (st.linea > st.mr - 8) {
      st.linea = 5;
      st.col += 15;
      if (st.col > 62) break;
    }
  }
  TOTAL_TICK(s, st);
}

void repaintChangedBets(shell::Session& s, SalesState& st, const shell::TicketLists& before) {
  const shell::TicketLists& now = st.ticket;
  if (now.lot == before.lot && now.tip == before.tip && now.num == before.num && now.bss == before.bss &&
      now.sig == before.sig)
    return;
  const int linea = st.linea;
  const int col = st.col;
  REPANT(s, st);
  st.linea = linea;
  st.col = col;
}

void TOTAL_TICK(shell::Session& s, SalesState& st) {
  int64_t cents = 0;
  int triples = 0;
  int terminals = 0;
  int runs = 0;
  for (size_t k = 0; k < st.ticket.lot.size() && k < st.ticket.bss.size(); ++k) {
    const std::string& lottery = st.ticket.lot[k];
    if (shell::leftOutOfTotals(lottery)) continue;
    const std::string& number = k < st.ticket.num.size() ? st.ticket.num[k] : std::string();
    const int64_t amount = rt::toCents(st.ticket.bss[k]);
    if (number.find('*') != std::string::npos) {
      ++runs;
      cents += 10 * amount;
    } else {
      cents += amount;
      if (noBlanks(number).size() > 2)
        ++triples;
      else
        ++terminals;
    }
  }
  st.total_bs = rt::fromCents(cents);
  rt::Screen& scr = s.t.screen();
  const uint8_t hi = rt::firstPairAttr(s.g.colrvent);
  scr.write(st.mr - 6, 51, "Total =            Bs. ", rt::firstPairAttr(s.g.colvent));
  writeRowAmount(s, st.mr - 6, 65, 58, st.total_bs, hi);
  scr.write(3, 14, rt::pictureNumber(triples, "9999"), hi);
  scr.write(3, 37, rt::pictureNumber(terminals, "9999"), hi);
  scr.write(3, 59, rt::pictureNumber(runs, "999"), hi);
}

std::string PAGINA(const SalesState& st) {
  const int page = (st.i - 1) / st.maxnum + 1;
  const int pages = st.bets() / st.maxnum + 1;
  return rt::padLeft(std::to_string(page), 2) + "/" + rt::padLeft(std::to_string(pages), 2);
}

bool PAGEUP(SalesState& st) {
  const int page = (st.i - 1) / st.maxnum + 1;
  if (page == 1) return false;
  st.num_top -= st.maxnum;
  st.i = st.num_top + st.maxnum - 1;
  if (st.i < 1) st.i = 1;
  return true;
}

bool PAGEDOWN(SalesState& st) {
  const int page = (st.i - 1) / st.maxnum + 1;
  const int pages = st.bets() / st.maxnum + 1;
  if (pages == 1 || page == pages) return false;
  st.num_top += st.maxnum;
  st.i = st.num_top + st.maxnum - 1;
  if (st.i > st.bets()) st.i = st.bets() + 1;
  return true;
}

}  // namespace sales
