// The printed ticket for printers with a 20-column line (printTicket20Columns).
#include "sales/ticket20.h"

#include "dictionary/codes.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "sales/tickettotal.h"
#include "shell/bettexts.h"
#include "shell/markup.h"
#include "shell/printcodes.h"
#include "shell/session.h"
#include "shell/ticketprinter.h"

namespace sales {

namespace {

namespace ticket = shell::ticket;

using shell::printcodes::kDC2;
using shell::printcodes::kDC4;
using shell::printcodes::kSI;
using shell::printcodes::kSO;

// One header or footer row: printed, converted and untrimmed, only when the text is not blank.
void textRow(ticket::Output& out, int col, const std::string& text) {
  if (ticket::blank(text)) return;
  if (shell::hasOpeningMark(text)) out.next(col, out.convert(text));
  else out.next(col, text);  // nothing to convert
}

}  // namespace

bool printTicket20Columns(shell::Session& s, SalesState& st, const TicketToPrint& ticket) {
  ticket::Output out(s);
  const shell::Globals& g = s.g;
  const int mar = static_cast<int>(g.init_mar);
  const TicketTexts& tx = st.texts;

  // Opening
  out.device(true);
  out.hold();  // the ticket reaches the printer in one write
  out.same(1, std::string(kDC2));
  out.start(mar);

  // Header
  textRow(out, mar, g.nom1);
  textRow(out, mar, g.nom2);
  textRow(out, mar, g.taquilla);
  if (!ticket::blank(g.nven))
    out.next(mar, std::string(kSO) + "CAJA N\xa7 " + ticket::terminalNumber(g.nven) + kDC4);
  textRow(out, mar, tx.men1);
  textRow(out, mar, tx.men2);
  textRow(out, mar, tx.lin1);
  textRow(out, mar, tx.lin2);
  textRow(out, mar, tx.dir1);
  textRow(out, mar, tx.dir2);
  textRow(out, mar, tx.lin3);

  // Bets
  const bool several = g.tiptic == 2;
  std::string group = "   ";
  int cell = 11;
  double expiry = 0;
  std::string signName;
  ticket::ModeOfBets modes;
  for (const shell::Bet& bet : st.ticket) {
    const std::string& lot = bet.lottery;
    const std::string& tip = bet.mode;
    const std::string& num = bet.number;
    const std::string& sign = bet.sign;
    const rt::Money amount = bet.amount;
    const bool run = shell::isRun(num);

    if (lot != group) {  // the lottery's name before its first bet
      group = lot;
      const std::string name = ticket::lotteryName(s, lot);
      const std::string open = std::string(kSO) + kSI;
      out.next(mar, open + name.substr(0, 14) + kDC2);
      if (!ticket::blank(name.substr(15, 15))) out.next(mar, open + name.substr(15, 15) + kDC2);
      out.same(1, "  ");
      cell = 11;
    }
    const ticket::ModeFacts& mode = modes.of(s, lot, tip);
    expiry = mode.expiry;
    const bool ordinary = !run && !mode.signs;
    if (several) {  // two numbers to a row: the cell of this one
      if (cell > 0) {
        if (ordinary) out.next(0, " ");
        cell = 0;
      } else {
        cell = 11;
      }
    }
    if (mode.signs) {
      ticket::seekNumberNames(s, lot, tip, num);
      const std::string field = dictionary::signNameFieldOf(sign);
      if (!field.empty()) signName = ticket::numberNamesField(s, field);
      out.next(mar, " ");
      if (run) {  // a run with a sign: the run's row, the sign's name after it
        out.same(mar, shell::runRangeText(num) + "x");
        out.same(mar + 14, ticket::amount6(amount));
        out.same(mar + 21, signName);
        if (several) cell = 11;
      } else {  // a number with a sign: the number's row, the sign's name after it
        out.same(mar + 1, num);
        out.same(mar + 6, "x");
        out.same(mar + 8, ticket::amount6(amount));
        out.same(mar + 15, signName);
      }
    } else if (!several) {  // one number to a row
      out.next(mar, std::string(kSO) + num + (mode.digits == 2 ? " " : "") + " x " + ticket::amountIn(amount, 4, 0));
    } else if (run) {  // a run fills a row
      out.next(mar, shell::runRangeText(num) + "x");
      out.same(mar + 14, ticket::amount6(amount));
      cell = 11;
    } else {  // a number in its cell of the row
      out.same(mar + cell, num);
      out.same(mar + cell + 3, "x");
      out.same(mar + cell + 3, ticket::amount6(amount));
    }
  }

  // Footer
  textRow(out, mar, tx.lin4);
  out.next(mar, "Bs.=" + std::string(kSO) + "  ");
  out.same(mar + 7, ticket::amount6(ticketTotal(st.ticket).amount) + kDC4);
  out.next(mar + 2, "Serial : " + rt::expr::NTOS(ticket.ser, 6));
  if (g.cod_barras) {
    out.next(mar + 2, "@@" + rt::expr::NTOS(ticket.ser, 6) + "@@");
    out.next(mar + 2, " ");
  }
  out.next(mar, s.t.clock().today().dmy() + " " + ticket.hor);
  out.next(mar + 1, "CADUCA EN " + ticket::daysText(expiry) + " DIAS");
  textRow(out, mar, tx.men3);
  textRow(out, mar, tx.men4);
  textRow(out, mar, tx.men5);
  textRow(out, mar, tx.men6);
  out.end(mar);
  out.close();
  out.device(false);
  return out.ok();
}

}  // namespace sales
