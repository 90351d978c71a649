// The six-column layout of a number list: the numbers down six columns of at most fifty lines a
// page, each column only as high as the page's numbers need, with page totals and a final foot.
#include <array>

#include "lists/layouts.h"
#include "lists/listtexts.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/numbertexts.h"
#include "shell/session.h"
#include "shell/timetexts.h"
#include "shell/waitred.h"

namespace lists {

namespace {

constexpr int kLinesPerPage = 50;
constexpr int kCells = 6;
constexpr int kCellCol[kCells] = {4, 16, 28, 40, 52, 64};

// Column height for the `left` numbers still to place.
int columnHeight(int left) { return left <= kLinesPerPage * kCells ? (left + kCells - 1) / kCells : kLinesPerPage; }

std::string cellField(int k, const char* kind) { return std::string(kind) + "_COL_0" + std::to_string(k); }

// Places the rows into the page table open in work area 2: down column 1, then column 2 …; a
// page holds six columns of the current height; the height is worked out again for each page.
void fillPageTable(shell::Session& s, const ListContext& c, const std::vector<GroupedRow>& rows) {
  rt::WorkArea& page = s.t.areas().area(2);
  int left = static_cast<int>(rows.size());
  int h = columnHeight(left);
  int k = 1, j = 1, p = 1;
  for (const GroupedRow& r : rows) {
    const std::string number = rt::expr::NTOS(r.numero, c.ndig);
    if (k == 1) {
      page.append();
    } else {
      page.goTo(static_cast<uint32_t>(kLinesPerPage * (p - 1) + j));
      s.t.areas().select(2);
      shell::lockRecordWaiting(s);
    }
    page.setField(cellField(k, "NUM"), rt::Value::text(number));
    page.setAmount(cellField(k, "MON"), r.bolivares);
    ++j;
    --left;
    if (j > h) {
      ++k;
      j = 1;
      if (k > kCells) {
        h = columnHeight(left);
        k = 1;
        ++p;
      }
    }
  }
  page.writeOut();  // a work table: nothing needs it on disk after a crash
}

class SixColumns {
 public:
  SixColumns(shell::ticket::Output& out, const ListContext& c) : out_(out), s_(out.session()), c_(c) {}

  void print(const IssueHook& issue) {
    rt::WorkArea& page = s_.t.areas().area(2);
    const int pages = static_cast<int>(page.recCount());
    hora_ = shell::storedTime(s_.t.clock());
    int line = 60;
    int number = 1;
    for (page.goTop(); !page.eof(); page.skip()) {
      if (line > 56) {
        if (number > 1) foot(line);
        head(number, pages);
        line = 7;
        ++number;
      }
      printLine(page, line);
      ++line;
    }
    foot(line);
    totals(line + 3);
    if (issue) issue(hora_);
  }

 private:
  void head(int number, int pages) {
    if (c_.filtered) hora_ = shell::storedTime(s_.t.clock());
    out_.at(0, 0, " ");
    out_.at(0, 4, out_.convert(s_.g.nom1));
    out_.at(0, 32, "LISTA DE NUMEROS");
    out_.at(0, 60, "Fecha : " + printedDate(s_, c_).dmy());
    out_.at(1, 4, out_.convert(s_.g.nom2));
    out_.at(1, 50, "Hora  : " + hora_);
    out_.at(2, 4,
            "Pagina N\xa7 : " + std::to_string(number) + " de " + shell::pageCountText(pages, kLinesPerPage));
    out_.at(2, shell::centringOffset(c_.nom, 80), c_.nom);
    out_.at(3, 4, c_.mensupi);
    out_.at(3, shell::centringOffset(c_.nmod, 80), c_.nmod);
    out_.at(3, 55, layout::kSO + c_.mensupd);
    out_.at(4, 4, std::string(73, '='));
    out_.at(5, 4, "| N\xa7 |Boliv.| N\xa7 |Boliv.| N\xa7 |Boliv.| N\xa7 |Boliv.| N\xa7 |Boliv.| N\xa7 |Boliv.|");
    out_.at(6, 4, "|===========|===========|===========|===========|===========|===========|");
    sums_ = {};
  }

  void printLine(rt::WorkArea& page, int line) {
    for (int k = 1; k <= kCells; ++k) {
      const rt::Money amount = page.amount(cellField(k, "MON"));
      sums_[static_cast<size_t>(k - 1)].add(amount);
      grand_.add(amount);
      const std::string number = rt::padRight(page.field(cellField(k, "NUM")).asText(), 3);
      out_.at(line, kCellCol[k - 1], "|" + number + " x " + (amount > rt::Money() ? amountText(amount) : " "));
    }
    out_.at(line, 76, "|");
  }

  void foot(int line) {
    out_.at(line, 4, std::string(73, '='));
    for (int k = 0; k < kCells; ++k) out_.at(line + 1, kCellCol[k], "| " + wholeText(sums_[static_cast<size_t>(k)]));
    out_.at(line + 1, 76, "|");
    out_.at(line + 2, 4, std::string(73, '='));
    sums_ = {};
  }

  void totals(int line) {
    const int col = c_.filtered ? 34 : 36;
    const char* picture = c_.filtered ? "999999,999.99" : "9999,999.99";
    const rt::Money grand = grand_.value();
    out_.at(line, 16, "| Total Vendido =");
    out_.at(line, col, grand.picture(picture));
    out_.at(line, 64, "|");
    if (c_.por == 0) {
      out_.at(line + 1, 16, std::string(49, '='));
      return;
    }
    // The commission to the cent, and the rest what is left of the total: the two add up to it.
    const rt::Money commission = rt::percentOf(grand, c_.por);
    out_.at(line + 1, 16, "|         " + rt::numberText(c_.por, 3, 0) + " % =");
    out_.at(line + 1, col, commission.picture(picture));
    out_.at(line + 1, 64, "|");
    out_.at(line + 2, 16, "|    Restan Bs. =");
    out_.at(line + 2, col, (grand - commission).picture(picture));
    out_.at(line + 2, 64, "|");
    out_.at(line + 3, 16, std::string(49, '='));
  }

  shell::ticket::Output& out_;
  shell::Session& s_;
  const ListContext& c_;
  std::string hora_;
  std::array<Sum, kCells> sums_{};
  Sum grand_;
};

}  // namespace

void printSixColumns(shell::ticket::Output& out, const ListContext& c, const std::vector<GroupedRow>& rows,
                     const IssueHook& issue) {
  fillPageTable(out.session(), c, rows);
  SixColumns(out, c).print(issue);
}

}  // namespace lists
