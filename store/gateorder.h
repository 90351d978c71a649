// The one order in which the steps take their gates, for a step made up of the gates of several
// (the table browser's change of a table that several steps write).
#pragma once
#include "store/gatelock.h"

namespace store {

// The order in which every step takes the gates it takes (a step's draws held come after its gates,
// except a computation's own draw, taken before its gates): no two steps wait for each other.
inline constexpr Gate kGateOrder[] = {Gate::Cancellation, Gate::Receipt,        Gate::SoldAmounts,
                                      Gate::Closing,      Gate::Payment,        Gate::DayTotals,
                                      Gate::TerminalTotals, Gate::Serial,       Gate::LineItemCode};

}  // namespace store
