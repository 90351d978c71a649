// "*" as the target of the F1 dialogue: every lottery still selling, except the source, queued
// with one pair of amounts.
#pragma once
#include "betmodes/repeatstate.h"
#include "sales/salestate.h"

namespace betmodes {

// Asks the two amounts in the dialogue's window; Esc returns at once (nothing queued,
// the target keeps its "*"). Otherwise visits LOTERIAS (area 1) in code order and queues with
// those amounts every lottery but rs.passOver whose list was not issued today (the manager is
// not held back by that) and whose closing time is neither blank nor passed; then the target
// becomes three blanks.
void queueAllLotteries(shell::Session& s, sales::SalesState& st, RepeatState& rs);

}  // namespace betmodes
