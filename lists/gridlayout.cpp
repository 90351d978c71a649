// The grid layout of a number list: the numbers 00 to 99 in four columns of 25.
#include <array>

#include "lists/layouts.h"
#include "lists/listtexts.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/value/text.h"
#include "shell/numbertexts.h"
#include "shell/session.h"
#include "shell/timetexts.h"

namespace lists {

namespace layout {
// Only the first row for a number counts. A later duplicate is ignored, and a missing number gives
// nullptr.
const GroupedRow* firstOf(const std::vector<GroupedRow>& rows, int m) {
  for (const GroupedRow& r : rows)
    if (r.numero == m) return &r;
  return nullptr;
}
}  // namespace layout

// Filtered lists print today's date; all other lists print the context's date c.fec.
rt::Date printedDate(shell::Session& s, const ListContext& c) { return c.filtered ? s.t.clock().today() : c.fec; }

void printGrid(shell::ticket::Output& out, const ListContext& c, const std::vector<GroupedRow>& rows) {
  shell::Session& s = out.session();
  out.at(1, 0, out.convert(s.g.nom1));
  out.at(1, 60, "Fecha : " + printedDate(s, c).dmy());
  out.at(2, 0, out.convert(s.g.nom2));
  out.at(2, 32, "LISTA DE NUMEROS");
  out.at(2, 60, "Hora  : " + shell::storedTime(s.t.clock()));
  // The title is centred within 80 columns.
  out.at(4, shell::centringOffset(c.nom, 80), c.nom);
  out.at(5, 0, c.mensupi);
  out.at(5, shell::centringOffset(c.nmod, 80), c.nmod);
  out.at(5, 59, layout::kSO + c.mensupd);
  out.at(6, 0, std::string(80, '='));
  out.at(7, 0, "| N\xa7 |  Bolivares   | N\xa7 |  Bolivares   | N\xa7 |  Bolivares   | N\xa7 |  Bolivares  |");
  out.at(8, 0, "|====+==============|====+==============|====+==============|====+=============|");

  // Each column has its own total, and all four start at zero.
  std::array<Sum, 4> totals{};
  for (int n = 0; n < 25; ++n) {
    const int row = 9 + n;
    for (int col = 0; col < 4; ++col) {
      // Cell (n, col) holds number n+25*col at printer column 20*col. For example, n=3 and col=2
      // put number 53 at row 12, starting at column 40.
      const int m = n + 25 * col;
      const int start = 20 * col;
      out.at(row, start, "|");
      out.at(row, start + 2, rt::expr::NTOS(m, 2));
      out.at(row, start + 5, "x");
      // A number without a row prints only its label and adds nothing to its column total.
      if (const GroupedRow* r = layout::firstOf(rows, m)) {
        out.at(row, start + 7, amountText(r->bolivares));
        totals[static_cast<size_t>(col)].add(r->bolivares);
      }
    }
    out.at(row, 79, "|");
  }

  out.at(34, 0, std::string(80, '='));
  // The grand total adds up the four column totals, not the individual rows.
  Sum all;
  for (int col = 0; col < 4; ++col) {
    out.at(35, 20 * col, "|Col " + std::to_string(col + 1) + " =");
    out.at(35, 20 * col + 9, sumText(totals[static_cast<size_t>(col)]));
    all.add(totals[static_cast<size_t>(col)]);
  }
  out.at(35, 79, "|");
  out.at(36, 0, std::string(80, '='));
  out.at(37, 20, "| Total Vendido =");
  out.at(37, 38, sumText(all));
  out.at(37, 60, "|");
  out.at(38, 20, std::string(41, '='));
}

}  // namespace lists
