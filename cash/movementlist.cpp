// The movements list, the totals with the balance, and the position bar.
#include "cash/movementlist.h"

#include <algorithm>
#include <cmath>

#include "cash/itemstore.h"
#include "runtime/value/money.h"
#include "runtime/screen/colour.h"

namespace cash {
namespace {

// The income and expense columns each take an 11-character amount: 34 to 44 and 46 to 56, which
// puts the bar at 57.
constexpr int kCodeCol = 12;
constexpr int kDescCol = 18;
constexpr int kIncomeCol = 34;
constexpr int kExpenseCol = 46;
constexpr int kBarCol = 57;

}  // namespace

std::string itemType(shell::Session& s, const std::string& code) {
  rt::WorkArea& items = s.t.areas().area(kAreaItems);
  items.seek(itemKey(code));  // not found: the fields read blank
  return items.field("TIPO_MOVIM").asText();
}

void writeMovementRow(shell::Session& s, const CashDay& day, uint8_t attr, bool withOther) {
  rt::WorkArea& a = s.t.areas().area(kAreaMovements);
  rt::Screen& scr = s.t.screen();
  scr.write(day.linea, kCodeCol, a.field("CODIGO").asText(), attr);
  scr.write(day.linea, kDescCol, a.field("DESCRIPCIO").asText(), attr);
  // 11 blanks match the width of the kListAmount picture, so they wipe the whole other column.
  const std::string blanks(11, ' ');
  // The type comes from the item on every row, not from the movement, so which amount is shown
  // follows the item's current type.
  if (itemType(s, a.field("CODIGO").asText()) == "I") {
    scr.write(day.linea, kIncomeCol, a.amount("MONTO_INGR").picture(kListAmount), attr);
    if (withOther) scr.write(day.linea, kExpenseCol, blanks, attr);
  } else {
    if (withOther) scr.write(day.linea, kIncomeCol, blanks, attr);
    scr.write(day.linea, kExpenseCol, a.amount("MONTO_GAST").picture(kListAmount), attr);
  }
}

void writeMovementRows(shell::Session& s, CashDay& day) {
  s.t.areas().select(kAreaMovements);
  rt::WorkArea& a = s.t.areas().current();
  seekDay(s, day);
  const uint8_t attr = s.t.screen().currentAttr();
  // Stops at the first record not of this date and seller, at end of file, or once linea passes
  // the last row. Three movements from row 7 leave linea at 9 if the table ends there, otherwise
  // at 10.
  while (isMovementOf(a, day.fec, s.g.nomb_ven)) {
    writeMovementRow(s, day, attr, true);
    a.skip();
    if (a.eof() || ++day.linea > kMoveLastRow) break;
  }
}

void writeCashTotals(shell::Session& s, const CashDay& day) {
  s.t.areas().select(kAreaMovements);
  rt::WorkArea& a = s.t.areas().current();
  // Summing moves the pointer, so the record is kept for the goTo below.
  const uint32_t rec = a.recno();
  rt::Money income;
  rt::Money expense;
  for (seekDay(s, day); isMovementOf(a, day.fec, s.g.nomb_ven); a.skip()) {
    income += a.amount("MONTO_INGR");
    expense += a.amount("MONTO_GAST");
  }
  a.goTo(rec);
  rt::Screen& scr = s.t.screen();
  const uint8_t get = rt::firstPairAttr(s.g.colget);
  scr.write(19, kIncomeCol, income.picture(kTotalAmount), get);
  scr.write(19, kExpenseCol, expense.picture(kTotalAmount), get);
  // The balance is income minus expense: 150.00 in and 40.00 out shows 110.00.
  scr.write(20, kExpenseCol, (income - expense).picture(kTotalAmount), rt::firstPairAttr(s.g.colvauxi));
  scr.setColour(s.g.colvent);
}

void writePositionBar(shell::Session& s) {
  rt::Screen& scr = s.t.screen();
  rt::WorkArea& a = s.t.areas().current();
  const uint8_t attr = scr.currentAttr();
  scr.fill(kMoveFirstRow, kBarCol, kMoveLastRow, kBarCol, 0xb0, attr);
  const uint32_t total = a.recCount();
  // An empty table shows only the background.
  if (total == 0) return;
  const uint32_t rec = a.recno();
  uint32_t n = 0;
  // n is the 1-based place of the current record, counted from the top in index order.
  for (a.goTop(); !a.eof(); a.skip()) {
    ++n;
    if (a.recno() == rec) break;
  }
  a.goTo(rec);
  // The place is rounded to a whole row and kept inside the bar, off the arrows above and below.
  const double place = 6 + static_cast<double>(n) * 11.0 / static_cast<double>(total);
  const int row = std::clamp(static_cast<int>(std::lround(place)), kMoveFirstRow, kMoveLastRow);
  scr.write(row, kBarCol, "\xdb", attr);
}

}  // namespace cash
