// The keys of the indexes the ticket store seeks and writes: a day's sold amount in NUM_JUGA and a
// lottery's game mode in TIPOLOTE. Every seek and every store of those tables builds its key here.
#pragma once
#include <string>

#include "runtime/value/date.h"

namespace store {

// The key of a day's sold amount in NUM_JUGA's index: the date as dd/mm/yyyy, the list, the
// lottery (3), the mode (1), the number as three digits and the sign (1). Every seek and every
// store of NUM_JUGA builds its key here.
std::string soldAmountKey(rt::Date day, double list, const std::string& lottery, const std::string& mode,
                          int number, const std::string& sign);
// The leading part of that key: the date and list, then the lottery (3) and the mode (1) when
// they are given; a seek on it finds the first sold amount of the day, of the day and lottery, or
// of the day, lottery and mode.
std::string soldAmountPrefix(rt::Date day, double list, const std::string& lottery = "", const std::string& mode = "");

// The key of a lottery's game mode in TIPOLOTE's index: the lottery (3) and the mode (1). Every
// seek of TIPOLOTE builds its key here.
std::string modeKey(const std::string& lottery, const std::string& mode);

}  // namespace store
