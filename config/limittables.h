// The two limit tables: TODO_POR (normal and lay-off limit of a lottery and game mode) and
// BS_NUMER (a number's own maximum, by sign), their look-ups and writes (their keys are in
// dictionary/keys.h). Every reader of the limits reads them here: the sales limit check, the
// sales-limits screen, the day totals.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "runtime/workarea/workarea.h"
#include "shell/session.h"

namespace config {

// The limits of one lottery and game mode as TODO_POR holds them; both 0 without a record.
struct ModeLimits {
  bool found = false;
  rt::Money normal;  // BOLIVARES2
  rt::Money layoff;  // BOLIVARES1
};

// Opens TODO_POR shared in the selected work area with TODO_POR.NTX; false when given up.
bool openModeLimits(shell::Session& s);
// Opens BS_NUMER shared in the selected work area with BS_NUME2.NTX (the order: lottery, mode,
// number, sign) and BS_NUMER.NTX; false when given up.
bool openNumberLimits(shell::Session& s);

// The first TODO_POR record of the lottery and mode (area open with TODO_POR.NTX controlling);
// with a sign, the record of that sign alone (the table's records have a blank one). The area is
// left on the record found.
ModeLimits readModeLimits(rt::WorkArea& todoPor, std::string_view lottery, std::string_view mode,
                          std::string_view sign = {});

// Writes the limits of a lottery and mode into the current TODO_POR record, locked or just
// appended (its SIGNO is left as it is: blank on a new record). Not committed here.
void setModeLimits(rt::WorkArea& todoPor, std::string_view lottery, std::string_view mode, rt::Money normal,
                   rt::Money layoff);

// A number's own maximum through BS_NUME2 (controlling): with an empty sign, the first row of the
// number (its blank-sign row when it has one); with a sign, only that sign's row. nullopt when
// there is no such row.
std::optional<rt::Money> numberMaximum(rt::WorkArea& bsNumer, std::string_view lottery, std::string_view mode,
                                       int number, std::string_view sign = {});

// Appends one BS_NUMER row (it stays locked until the caller unlocks or closes); false when the
// append could not lock its new record (nothing is written then).
bool appendNumberLimit(rt::WorkArea& bsNumer, std::string_view lottery, std::string_view mode, int number,
                       std::string_view sign, rt::Money amount);

}  // namespace config
