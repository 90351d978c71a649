// The bet-entry modes the sales screen runs from its function keys.
#pragma once
#include "sales/betmodetable.h"

namespace betmodes {

// The five modes, for sales::registerSales.
sales::BetModes modes();

}  // namespace betmodes
