// The printed ticket for printers with a 40-column line (printTicket40Columns).
#include "sales/ticket40.h"

#include "runtime/expr/keyfuncs.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "sales/tickettotal.h"
#include "shell/bettexts.h"
#include "shell/printcodes.h"
#include "shell/session.h"
#include "shell/ticketprinter.h"
#include "shell/timetexts.h"

namespace sales {

namespace {

namespace ticket = shell::ticket;

using shell::printcodes::kDC4;
using shell::printcodes::kSO;

// Left out of this layout's total: a lottery code beginning with "N" or with "\xa5" (or none).
bool leftOutOf40Total(const std::string& lottery) {
  return lottery.empty() || lottery[0] == 'N' || lottery[0] == '\xa5';
}

// One header or footer row: printed only when the text is not blank; converted, maybe trimmed.
void textRow(ticket::Output& out, int col, const std::string& text, bool trimmed) {
  if (ticket::blank(text)) return;
  std::string t = out.convert(text);
  if (trimmed) t = rt::trimRight(t);
  out.next(col, t);
}

}  // namespace

bool printTicket40Columns(shell::Session& s, SalesState& st, const TicketToPrint& ticket) {
  ticket::Output out(s);
  const shell::Globals& g = s.g;
  const int mar = static_cast<int>(g.init_mar);
  const TicketTexts& tx = st.texts;

  // Opening
  out.device(true);
  out.hold();  // the ticket reaches the printer in one write
  out.start(mar);

  // Header
  textRow(out, mar, g.nom1, true);
  textRow(out, mar, g.nom2, true);
  textRow(out, mar, g.taquilla, true);
  if (!ticket::blank(g.nven))
    out.next(mar + 14, std::string(kSO) + "CAJA N\xa7 " + ticket::terminalNumber(g.nven) + kDC4);
  textRow(out, mar, tx.men1, true);
  textRow(out, mar, tx.men2, true);
  textRow(out, mar, tx.lin1, true);
  textRow(out, mar, tx.lin2, true);
  textRow(out, mar, tx.dir1, false);
  textRow(out, mar, tx.dir2, false);
  textRow(out, mar, tx.lin3, true);

  // Bets
  const bool several = g.tiptic == 2;
  std::string group = "   ";
  int cell = 14;
  int paused = 0;
  double expiry = 0;
  ticket::ModeOfBets modes;
  for (const shell::Bet& bet : st.ticket) {
    const std::string& lot = bet.lottery;
    const std::string& tip = bet.mode;
    const std::string& num = bet.number;
    const rt::Money amount = bet.amount;
    const bool run = shell::isRun(num);

    if (++paused > 24) {  // a pause for the printer every 24 bets
      paused = 0;
      out.pause();
      modes.forget();
    }
    if (lot != group) {  // the lottery's name before its first bet
      group = lot;
      const std::string name = ticket::lotteryName(s, lot);
      out.next(mar, out.code(g.init_neg) + name.substr(0, 14) + out.code(g.init_nor));
      if (!ticket::blank(name.substr(15, 15)))
        out.next(mar, out.code(g.init_neg) + name.substr(15, 15) + out.code(g.init_nor));
      out.same(1, "  ");
      cell = 15;
    }
    const ticket::ModeFacts& mode = modes.of(s, lot, tip);
    expiry = mode.expiry;
    const bool ordinary = !run && !mode.signs;
    if (several) {  // several numbers to a row: the cell of this one
      if (cell > 14) {
        if (ordinary) out.next(0, " ");
        cell = 0;
      } else {
        cell = run ? 0 : cell + 14;
      }
    }
    if (mode.signs) {  // a bet with a sign: the sign's name and the amount, on a row of its own
      ticket::seekNumberNames(s, lot, tip, num);
      out.next(mar, ticket::numberNamesField(s, "NOMBRE") + " x ");
      out.same(mar + 14, ticket::amount6(amount));
    } else if (!several) {  // one number to a row
      out.next(mar, out.code(g.init_gra) + num + (mode.digits == 2 ? " " : "") + " x " +
                        ticket::amountIn(amount, 4, 0) + out.code(g.init_nor));
    } else if (run) {  // a run fills a row
      out.next(mar, out.code(g.init_gra) + shell::runRangeText(num) + "x" + ticket::amount6(amount) +
                        out.code(g.init_nor));
      cell = 28;
    } else {  // a number in its cell of the row
      out.same(mar + cell, num);
      out.same(mar + cell + 3, "x");
      out.same(mar + cell + 4, ticket::amount6(amount));
    }
  }
  out.pause();

  // Footer
  textRow(out, mar, tx.lin4, true);
  out.next(mar + 6, "Bs.=" + std::string(7, ' ') + out.code(g.init_gra) +
                        ticket::amountIn(ticketTotal(st.ticket, leftOutOf40Total).amount, 8, 2) + out.code(g.init_nor));
  out.next(mar + 12, "Serial : " + rt::expr::NTOS(ticket.ser, 8));
  if (g.cod_barras) {
    out.next(mar + 10, "@@" + rt::expr::NTOS(ticket.ser, 6) + "@@");
    out.next(mar + 10, " ");
  }
  out.next(mar + 9, s.t.clock().today().dmy() + " " + shell::storedTime(s.t.clock()));
  out.next(mar + 12, "CADUCA EN " + ticket::daysText(expiry) + " DIAS");
  textRow(out, mar, tx.men3, true);
  textRow(out, mar, tx.men4, true);
  textRow(out, mar, tx.men5, false);
  textRow(out, mar, tx.men6, false);
  out.end(mar);
  out.device(false);
  return out.ok();
}

}  // namespace sales
