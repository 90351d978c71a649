// The names layout of a number list: each number with the name it has in DESC_NUM, three to a
// line; the amount-filtered list prints every number of the mode's range instead.
#include <array>
#include <optional>

#include "dictionary/keys.h"
#include "lists/layouts.h"
#include "lists/listtexts.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/numbertexts.h"
#include "shell/session.h"
#include "shell/timetexts.h"

namespace lists {

namespace {

constexpr int kCellCol[3] = {0, 26, 52};

// The NOMBRE of a number in DESC_NUM (work area 2); nullopt when it has no record.
std::optional<std::string> nameOf(shell::Session& s, const ListContext& c, int number) {
  rt::WorkArea& names = s.t.areas().area(2);
  if (!names.isOpen()) return std::nullopt;
  if (!names.seek(rt::Value::text(dictionary::numberNamesKey(c.lot, c.modo, number)))) return std::nullopt;
  return names.field("NOMBRE").asText();
}

void head(shell::ticket::Output& out, const ListContext& c, const std::string& hora) {
  shell::Session& s = out.session();
  out.at(1, 1, out.convert(s.g.nom1));
  out.at(1, 60, "Fecha : " + printedDate(s, c).dmy());
  out.at(2, 0, out.convert(s.g.nom2));
  out.at(2, 60, "Hora  : " + hora);
  out.at(3, 32, "LISTA DE VENTAS");
  out.at(4, shell::centringOffset(c.nom, 80), c.nom);
  out.at(5, 0, c.mensupi);
  out.at(5, shell::centringOffset(c.nmod, 80), c.nmod);
  out.at(5, 59, layout::kSO + c.mensupd);
  out.at(6, 0, std::string(79, '='));
  out.at(7, 0, "|    Nombre   | Bolivares |    Nombre   | Bolivares |    Nombre   | Bolivares |");
  out.at(8, 0, "|=============+===========|=============+===========|=============+===========|");
}

// The first three lines of the foot from `row`: the column totals between two rules.
void columnTotals(shell::ticket::Output& out, int row, const std::array<Sum, 3>& totals) {
  out.at(row, 0, std::string(79, '='));
  for (int k = 0; k < 3; ++k) {
    out.at(row + 1, kCellCol[k], ":Col " + std::to_string(k + 1) + " =");
    out.at(row + 1, kCellCol[k] + 13, sumText(totals[static_cast<size_t>(k)]));
  }
  out.at(row + 1, 78, "|");
  out.at(row + 2, 0, std::string(79, '='));
}

// The daily list: the grouped rows three to a line.
void rowsBody(shell::ticket::Output& out, const ListContext& c, const std::vector<GroupedRow>& rows) {
  shell::Session& s = out.session();
  std::array<Sum, 3> totals{};
  int row = 9;
  int cell = 0;
  for (const GroupedRow& r : rows) {
    const std::string name = rt::padRight(nameOf(s, c, r.numero).value_or(""), 9);
    out.at(row, kCellCol[cell], "|");
    out.at(row, kCellCol[cell] + 1,
           rt::numberText(r.numero, 3, 0) + "." + name + "|" + amountText(r.bolivares));
    totals[static_cast<size_t>(cell)].add(r.bolivares);
    if (++cell == 3) {
      out.at(row, 78, "|");
      cell = 0;
      ++row;
    }
  }
  if (cell != 0) ++row;
  columnTotals(out, row, totals);
  Sum all;
  for (const Sum& t : totals) all.add(t);
  out.at(row + 3, 26, ": Total Bs. =");
  out.at(row + 3, 40, wholeText(all));
  out.at(row + 3, 52, "|");
  out.at(row + 4, 26, std::string(27, '='));
}

// The amount-filtered list: every number of the range RANGO_MIN … RANGO_MAX, three to a line.
void rangeBody(shell::ticket::Output& out, const ListContext& c, const std::vector<GroupedRow>& rows) {
  shell::Session& s = out.session();
  std::array<Sum, 3> totals{};
  int row = 9;
  for (int n = c.rmi; n <= c.rma; n += 3, ++row) {
    for (int k = 0; k < 3; ++k) {
      const int m = n + k;
      const int col = kCellCol[k];
      const std::optional<std::string> name = nameOf(s, c, m);
      out.at(row, col, "|");
      if (k == 0 || name)
        out.at(row, col + 1, rt::numberText(m, 2, 0) + "." + rt::padRight(name.value_or(""), 11));
      out.at(row, col + 14, "|");
      if (const GroupedRow* r = layout::firstOf(rows, m)) {
        out.at(row, col + 16, amountText(r->bolivares));
        totals[static_cast<size_t>(k)].add(r->bolivares);
      }
    }
    out.at(row, 78, "|");
  }
  columnTotals(out, row, totals);
  Sum all;
  for (const Sum& t : totals) all.add(t);
  out.at(row + 3, 26, ": Total Bs. =");
  out.at(row + 3, 38, amountText(all.value()));
  out.at(row + 3, 52, "|");
  out.at(row + 4, 26, std::string(27, '='));
}

}  // namespace

void printNames(shell::ticket::Output& out, const ListContext& c, const std::vector<GroupedRow>& rows,
                const IssueHook& issue) {
  const std::string hora = shell::storedTime(out.session().t.clock());
  if (issue) issue(hora);
  head(out, c, hora);
  if (c.filtered)
    rangeBody(out, c, rows);
  else
    rowsBody(out, c, rows);
}

}  // namespace lists
