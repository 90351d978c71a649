// The printed ticket for printers with a 20-column line (TICKET_20).
#include "sales/ticket20.h"

#include "runtime/expr/keyfuncs.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/bettexts.h"
#include "shell/printcodes.h"
#include "shell/session.h"
#include "shell/ticketprinter.h"
#include "shell/uncounted.h"

namespace sales {

namespace {

namespace ticket = shell::ticket;

using shell::printcodes::kDC2;
using shell::printcodes::kDC4;
using shell::printcodes::kSI;
using shell::printcodes::kSO;

// One header or footer row: printed, converted and untrimmed, only when the text is not blank.
void textRow(ticket::Output& out, int col, const std::string& text) {
  if (!ticket::blank(text)) out.next(col, out.convert(text));
}

// The sign name field of a sign code ("1".."9" NOMB01..NOMB09, "A".."D" NOMB10..NOMB13); empty
// for any other code.
std::string signField(const std::string& sign) {
  if (sign.size() != 1) return "";
  const char c = sign[0];
  if (c >= '1' && c <= '9') return std::string("NOMB0") + c;
  if (c >= 'A' && c <= 'D') return "NOMB1" + std::to_string(c - 'A');
  return "";
}

}  // namespace

bool TICKET_20(shell::Session& s, SalesState& st, const TicketToPrint& ticket) {
  ticket::Output out(s);
  const shell::Globals& g = s.g;
  const int mar = static_cast<int>(g.init_mar);
  const auto& tk = st.ticket;
  const TicketTexts& tx = st.texts;

  // Opening
  out.device(true);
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
  long long totalCents = 0;
  double expiry = 0;
  std::string signName;
  for (size_t k = 0; k < tk.num.size() && k < tk.lot.size() && k < tk.tip.size() && k < tk.bss.size(); ++k) {
    const std::string& lot = tk.lot[k];
    const std::string& tip = tk.tip[k];
    const std::string& num = tk.num[k];
    const std::string sign = k < tk.sig.size() ? tk.sig[k] : " ";
    const double amount = tk.bss[k];
    const bool run = ticket::isRun(num);

    if (lot != group) {  // B2
      group = lot;
      const std::string name = ticket::lotteryName(s, lot);
      const std::string open = std::string(kSO) + kSI;
      out.next(mar, open + name.substr(0, 14) + kDC2);
      if (!ticket::blank(name.substr(15, 15))) out.next(mar, open + name.substr(15, 15) + kDC2);
      out.same(1, "  ");
      cell = 11;
    }
    const ticket::ModeFacts mode = ticket::readMode(s, lot, tip);  // B3
    expiry = mode.expiry;
    const bool ordinary = !run && !mode.signs;
    if (several) {  // B4
      if (cell > 0) {
        if (ordinary) out.next(0, " ");
        cell = 0;
      } else {
        cell = 11;
      }
    }
    if (mode.signs) {
      ticket::seekNumberNames(s, lot, tip, num);
      const std::string field = signField(sign);
      if (!field.empty()) signName = ticket::numberNamesField(s, field);
      out.next(mar, " ");
      if (run) {  // B5 e, and f for a run: the run's row as in case a, the sign name after it
        out.same(mar, shell::ICORRIDA(num) + "x");
        out.same(mar + 14, ticket::amount6(amount));
        out.same(mar + 21, signName);
        if (several) cell = 11;
      } else {  // B5 d, and f for a plain number
        out.same(mar + 1, num);
        out.same(mar + 6, "x");
        out.same(mar + 8, ticket::amount6(amount));
        out.same(mar + 15, signName);
      }
    } else if (!several) {  // B5 c
      out.next(mar, std::string(kSO) + num + (mode.digits == 2 ? " " : "") + " x " + ticket::amountIn(amount, 4, 0));
    } else if (run) {  // B5 a
      out.next(mar, shell::ICORRIDA(num) + "x");
      out.same(mar + 14, ticket::amount6(amount));
      cell = 11;
    } else {  // B5 b
      out.same(mar + cell, num);
      out.same(mar + cell + 3, "x");
      out.same(mar + cell + 3, ticket::amount6(amount));
    }
    if (!shell::leftOutOfTotals(lot)) totalCents += rt::toCents(amount) * (run ? 10 : 1);  // B6
  }

  // Footer
  textRow(out, mar, tx.lin4);
  out.next(mar, "Bs.=" + std::string(kSO) + "  ");
  out.same(mar + 7, ticket::amount6(static_cast<double>(totalCents) / 100) + kDC4);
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
