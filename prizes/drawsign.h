// Whether a lottery's draws are computed under a sign: its first game mode (TIPOLOTE in key order,
// mode "2" before "3") says so. A draw under a sign pays only bets of that one of the twelve signs;
// a draw without one pays only bets without a sign.
#pragma once
#include <string>

#include "runtime/workarea/workarea.h"

namespace prizes {

// True when the draws of `lottery` are computed under a sign (DESC_X_NUM of its first TIPOLOTE
// record; `modes` is TIPOLOTE ordered by its key, left on that record). False without a record.
bool drawnWithSigns(rt::WorkArea& modes, const std::string& lottery);

}  // namespace prizes
