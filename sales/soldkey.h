// The key text of the day's sold amounts (NUM_JUGA.NTX: date as dd/mm/yyyy, list, lottery, mode,
// number zero-padded to 3, sign), built here for every seek and store of that index.
#pragma once
#include <string>

#include "runtime/value/date.h"

namespace sales {

// The whole key of one number's sold amount; `list` is the list number as its one-character text
// ("2"), the lottery padded or cut to 3, mode and sign to 1.
std::string soldAmountKey(rt::Date date, const std::string& list, const std::string& lottery,
                          const std::string& mode, int number, const std::string& sign);

}  // namespace sales
