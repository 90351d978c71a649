// What the cash movements screen shows beside its entry: the rows of the day's movements, the
// day's totals with the balance, and the position bar of the current movement.
#pragma once
#include <string>

#include "cash/cashday.h"

namespace cash {

inline constexpr const char* kListAmount = "9999,999.99";
inline constexpr const char* kTotalAmount = "999,999.99";

// The type of the line item `code` ("I" income, anything else expense; blank when TAB_RENG does
// not hold it); the items area stands on the item afterwards. The selected area is kept.
std::string itemType(shell::Session& s, const std::string& code);

// One movement row (the current record of the movements area) at row `day.linea` in the given
// attribute: code, description, and the amount of its item's type; `withOther` also blanks the
// other amount column.
void writeMovementRow(shell::Session& s, const CashDay& day, uint8_t attr, bool withOther);

// Paints the movements of the date and seller from row `day.linea` down, at most to row 17, in
// the current colour. The movements area is selected and stands where the painting stopped.
void writeMovementRows(shell::Session& s, CashDay& day);

// The day's income and expense totals (row 19, `colget`) and the balance (row 20, `colvauxi`,
// with its sign); the movements area stands on the same record afterwards; `colvent` current.
void writeCashTotals(shell::Session& s, const CashDay& day);

// The position bar in column 57: "░" on rows 7 to 17 and "█" at the current record's place in the
// whole table (IGFECHA order); the record is the same afterwards.
void writePositionBar(shell::Session& s);

}  // namespace cash
