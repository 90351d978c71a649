// The issued-list record (ILISTAS) that closes a lottery's sales for a day: its writing, once per
// date, lottery and game mode.
#pragma once
#include <string>

#include "runtime/value/date.h"
#include "runtime/workarea/workarea.h"

namespace lists {

// In `ilistas` (ILISTAS open with its index): when no record of the date, lottery and mode is
// there, appends one with the time `hora` and commits it; the appended record stays locked until
// the table is closed. An existing record is left as it is. True when a record was appended.
bool writeIssuedList(rt::WorkArea& ilistas, rt::Date date, const std::string& lottery, const std::string& mode,
                     const std::string& hora);

}  // namespace lists
